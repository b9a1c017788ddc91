#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ConnectionLoop.h"
#include "Ledger.h"
#include "Request.h"
#include "foundation/Mutex.h"

namespace demo {

// The connection loop's answering threads: a whole request waits here for one, runs its port's
// handler there, and its answer waits for the loop. A client (an address) holds at most its fair
// share of the threads, as it holds at most its fair share of memory: the threads over the
// clients with requests waiting or being answered (one at least). Requests waiting are taken a
// client at a time, in turn, passing over a client that holds its share: its slow requests wait
// behind its own, not in front of others'. A client is charged the time its requests held a
// thread (halved every kSpentHalfLife): among the clients within their share, the one that has
// spent least lately goes first, so a client whose requests run long (a search stopped at its
// budget of work included) waits behind those whose requests are quick. No handler waits out a
// scripted delay here (the loop does, on a timer: Answer::delay).
// What a request and an answer hold travels with them, charged to their client in the ledger: the
// body with its job (a connection that closes meanwhile does not take it off), the answer's own
// bytes with it until the loop takes it. Answers made faster than the loop takes them wait while
// the ledger is past its ceiling (one always goes).
class AnsweringPool {
public:
    using Answer = ConnectionLoop::Answer;

    struct Job {
        uint64_t id = 0;  // the connection's
        size_t port = 0;
        RequestHead head;
        std::string body;
        Ledger::Charge charge;  // of the body, to the client
        int peerPort = 0;
    };
    // An answer made, waiting for the loop, with the charge of its own bytes.
    struct Made {
        uint64_t id = 0;
        Answer answer;
        Ledger::Charge charge;
    };
    // Runs the port's handler for a request (on an answering thread).
    using Run = std::function<Answer(size_t port, Request& request)>;

    // `answered` is told (on an answering thread) when an answer waits for the loop.
    AnsweringPool(size_t threads, std::shared_ptr<Ledger> ledger, Run run, std::function<void()> answered);
    ~AnsweringPool();
    AnsweringPool(const AnsweringPool&) = delete;
    AnsweringPool& operator=(const AnsweringPool&) = delete;

    void start() EXCLUDES(mutex_);
    // Drops the requests waiting and the answers not taken; waits for the threads (a handler that
    // waits must see the server stopping by itself).
    void stop() EXCLUDES(mutex_);

    void add(Job job) EXCLUDES(mutex_);
    // The answers made since the last take.
    std::deque<Made> take() EXCLUDES(mutex_);
    // The loop has done with what it took (what its connections freed meanwhile counted): the
    // threads waiting for room in the ledger look again.
    void taken();
    bool hasAnswers() const EXCLUDES(mutex_);
    // No request waits for a thread or is being answered.
    bool idle() const EXCLUDES(mutex_);

    // How fast what a client spent of the threads' time is forgiven.
    static constexpr std::chrono::seconds kSpentHalfLife{10};

    // The threads each client may hold while `clients` have requests waiting or being answered.
    size_t share(size_t clients) const { return std::max<size_t>(1, threads_ / std::max<size_t>(1, clients)); }

private:
    void work() EXCLUDES(mutex_);
    // Takes the next request of the first client in turn within its share; false when none is.
    bool pickLocked(Job& job) REQUIRES(mutex_);
    size_t activeClientsLocked() const REQUIRES(mutex_);
    void doneLocked(const std::string& client, std::chrono::steady_clock::duration took) REQUIRES(mutex_);
    // What the client has spent of the threads' time, forgiven as it ages, at `now`.
    double spentLocked(const std::string& client, std::chrono::steady_clock::time_point now) const REQUIRES(mutex_);

    const size_t threads_;
    const std::shared_ptr<Ledger> ledger_;
    const Run run_;
    const std::function<void()> answered_;
    std::vector<std::thread> workers_;

    mutable fnd::Mutex mutex_;
    fnd::CondVar jobsChanged_;
    fnd::CondVar answersTaken_;
    bool stopping_ GUARDED_BY(mutex_) = false;
    // Requests waiting for a thread, by client, and the clients with some in the order of their turns.
    std::unordered_map<std::string, std::deque<Job>> jobs_ GUARDED_BY(mutex_);
    std::deque<std::string> turns_ GUARDED_BY(mutex_);
    // The requests each client has on a thread (taken and not yet handed over), and all of them.
    std::unordered_map<std::string, size_t> answering_ GUARDED_BY(mutex_);
    size_t answeringNow_ GUARDED_BY(mutex_) = 0;
    std::deque<Made> answers_ GUARDED_BY(mutex_);
    size_t answersHeld_ GUARDED_BY(mutex_) = 0;  // the bytes of their bodies
    // Seconds of the threads' time each client spent, as of when it was last counted (dropped
    // once it is forgiven to nothing).
    struct Spent {
        double seconds = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::unordered_map<std::string, Spent> spent_ GUARDED_BY(mutex_);
    static constexpr size_t kFirstSweep = 4096;
    size_t sweepAt_ GUARDED_BY(mutex_) = kFirstSweep;
};

}  // namespace demo
