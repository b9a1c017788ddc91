/*
 * Answers requests on a set of worker threads, taking clients in turn and favouring those who used
 * the least answering time lately. add() queues a job under its client; a worker in work() picks
 * one with pickLocked(), runs it unlocked, books its time with doneLocked(), then queues the
 * answer and calls answered_. The owner collects with take(), settles the answers' charges, and
 * only then calls taken(), which wakes workers held back for room. The queues, counts and spent
 * times are shared under mutex_, which the methods ending in Locked expect to be held.
 */
#include "AnsweringPool.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace demo {

namespace {
constexpr double kForgiven = 1e-6;  // seconds
}  // namespace

AnsweringPool::AnsweringPool(size_t threads, std::shared_ptr<Ledger> ledger, Run run, std::function<void()> answered)
    : threads_(std::max<size_t>(1, threads)), ledger_(std::move(ledger)), run_(std::move(run)), answered_(std::move(answered)) {}

AnsweringPool::~AnsweringPool() { stop(); }

void AnsweringPool::start() {
    {
        fnd::MutexLock lock(mutex_);
        stopping_ = false;
    }
    for (size_t i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
}

// The queued jobs are dropped, while a job already running is waited for. The joins happen with
// mutex_ free, since a worker needs it to see stopping_; the answers are cleared after them, when
// no worker is left to add one.
void AnsweringPool::stop() {
    {
        fnd::MutexLock lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        turns_.clear();
    }
    jobsChanged_.notifyAll();
    answersTaken_.notifyAll();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    fnd::MutexLock lock(mutex_);
    answers_.clear();
    answersHeld_ = 0;
}

void AnsweringPool::add(Job job) {
    {
        fnd::MutexLock lock(mutex_);
        if (stopping_) return;
        const std::string client = job.charge.client();
        auto& waiting = jobs_[client];
        // A client stands in turns_ once however many jobs it has waiting, so a long queue earns
        // no extra turns.
        if (waiting.empty()) turns_.push_back(client);
        waiting.push_back(std::move(job));
    }
    jobsChanged_.notifyOne();
}

std::deque<AnsweringPool::Made> AnsweringPool::take() {
    std::deque<Made> ready;
    {
        fnd::MutexLock lock(mutex_);
        ready.swap(answers_);
        answersHeld_ = 0;
    }
    return ready;
}

// Apart from take() because the answers handed out still carry their charges: a worker woken
// before those are settled could find the ledger as full as before.
void AnsweringPool::taken() { answersTaken_.notifyAll(); }

bool AnsweringPool::hasAnswers() const {
    fnd::MutexLock lock(mutex_);
    return !answers_.empty();
}

// Finished answers not yet taken don't count here; hasAnswers() tells of those.
bool AnsweringPool::idle() const {
    fnd::MutexLock lock(mutex_);
    return turns_.empty() && answeringNow_ == 0;
}

// Clients waiting or being answered, each counted once: with A and B waiting and A and C being
// answered, 2 + 1 = 3.
size_t AnsweringPool::activeClientsLocked() const {
    size_t clients = jobs_.size();
    for (const auto& [client, count] : answering_)
        if (!jobs_.count(client)) ++clients;
    return clients;
}

double AnsweringPool::spentLocked(const std::string& client, std::chrono::steady_clock::time_point now) const {
    const auto it = spent_.find(client);
    if (it == spent_.end()) return 0;
    // The time spent halves with each kSpentHalfLife: 0.8 seconds count as 0.2 after two of them.
    const double ages = std::chrono::duration<double>(now - it->second.at) / std::chrono::duration<double>(kSpentHalfLife);
    return it->second.seconds * std::exp2(-ages);
}

bool AnsweringPool::pickLocked(Job& job) {
    if (turns_.empty()) return false;
    const size_t most = share(activeClientsLocked());
    const auto now = std::chrono::steady_clock::now();
    // The first in turn among those within their share that spent least lately.
    auto chosen = turns_.end();
    double least = 0;
    for (auto turn = turns_.begin(); turn != turns_.end(); ++turn) {
        auto holding = answering_.find(*turn);
        if (holding != answering_.end() && holding->second >= most) continue;
        const double spent = spentLocked(*turn, now);
        // The strict comparison leaves ties to the earlier in turn: of 0.2, 0.05 and 0.05 the
        // second is chosen.
        if (chosen == turns_.end() || spent < least) {
            chosen = turn;
            least = spent;
        }
    }
    if (chosen == turns_.end()) return false;
    std::string client = std::move(*chosen);
    turns_.erase(chosen);
    auto waiting = jobs_.find(client);
    job = std::move(waiting->second.front());
    waiting->second.pop_front();
    if (waiting->second.empty()) jobs_.erase(waiting);
    else turns_.push_back(client);
    ++answering_[client];
    ++answeringNow_;
    return true;
}

void AnsweringPool::doneLocked(const std::string& client, std::chrono::steady_clock::duration took) {
    if (auto it = answering_.find(client); it != answering_.end() && --it->second == 0) answering_.erase(it);
    --answeringNow_;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = spentLocked(client, now) + std::chrono::duration<double>(took).count();
    // A microsecond left is as good as nothing: the table keeps only those who spent lately.
    if (seconds < kForgiven) spent_.erase(client);
    else spent_[client] = Spent{seconds, now};
    // Those forgiven are swept when the table has doubled since the last sweep: a client's
    // request costs the same however many came before.
    if (spent_.size() > sweepAt_) {
        for (auto it = spent_.begin(); it != spent_.end();) {
            if (spentLocked(it->first, now) < kForgiven) it = spent_.erase(it);
            else ++it;
        }
        // With 3,000 clients left, the next sweep waits until the table passes 6,000, or
        // kFirstSweep if that is larger.
        sweepAt_ = std::max<size_t>(kFirstSweep, 2 * spent_.size());
    }
}

void AnsweringPool::work() {
    for (;;) {
        Job job;
        {
            fnd::MutexLock lock(mutex_);
            while (!stopping_ && !pickLocked(job)) jobsChanged_.wait(mutex_);
            if (stopping_) return;
        }
        const std::string client = job.charge.client();
        const auto began = std::chrono::steady_clock::now();
        Answer answer;
        // An exception leaving a thread's function would end the process, so it becomes a plain
        // 500.
        try {
            Request request = Request::received(job.head, std::move(job.body), client, job.peerPort);
            answer = run_(job.port, request);
        } catch (const std::exception&) {
            answer = Answer{};
            answer.status = 500;
        }
        const auto took = std::chrono::steady_clock::now() - began;
        // The request and its body have gone; what the answer holds of its own is its client's
        // from now on.
        job.charge.release();
        const size_t bytes = answer.ownBytes();
        {
            // With no answer bytes held, the answer goes through even if it doesn't fit, so one
            // larger than the room left can't wait forever.
            fnd::MutexLock lock(mutex_);
            while (!stopping_ && answersHeld_ != 0 && !ledger_->fits(bytes)) answersTaken_.wait(mutex_);
            // Booked before the check for stopping, so the counts return to zero for a later
            // start().
            doneLocked(client, took);
            if (stopping_) return;
            answers_.push_back(Made{job.id, std::move(answer), ledger_->charge(client, bytes)});
            answersHeld_ += bytes;
        }
        // A share of the threads may have come free for a client waiting.
        jobsChanged_.notifyAll();
        answered_();
    }
}

}  // namespace demo
