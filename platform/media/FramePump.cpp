#include "media/FramePump.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/AwaitedWork.h"
#include "foundation/BindWeak.h"
#include "foundation/Mutex.h"
#include "foundation/RunLoop.h"
#include "foundation/ThreadTurns.h"
#include "media/GrowingBuffer.h"
#include "media/VideoWork.h"

namespace media {

namespace {

// Threads that outlive the pumps they decode for: a pump's work runs on an idle one, and the
// memory the decoder's allocations were given stays with the thread, warm for the next video.
class WorkerThreads {
public:
    static WorkerThreads& shared() {
        static auto* threads = new WorkerThreads;  // idle threads wait on it until the process ends
        return *threads;
    }

    // Runs the job on an idle thread, or on a new one when none is idle, then `done` once the
    // thread is idle again: whoever waits for the job's end starts the next job on the same thread,
    // warm, rather than on a new one while this one is still on its way back.
    void run(std::function<void()> job, std::function<void()> done) EXCLUDES(mutex_) {
        fnd::MutexLock lock(mutex_);
        if (!idle_.empty()) {
            auto slot = idle_.back();
            idle_.pop_back();
            slot->job = std::move(job);
            slot->done = std::move(done);
            lock.unlock();
            slot->ready.notifyOne();
            return;
        }
        lock.unlock();
        std::thread([this, job = std::move(job), done = std::move(done)]() mutable {
            // Woken for the bytes of a video and to go on with its frames, each of which is waited
            // for on a busy machine too.
            fnd::ThreadTurns::requestShortTurns();
            auto slot = std::make_shared<Slot>();
            for (;;) {
                job();
                job = nullptr;
                fnd::MutexLock lock(mutex_);
                const bool kept = idle_.size() < kKeptIdle;
                if (kept) idle_.push_back(slot);
                lock.unlock();
                std::exchange(done, nullptr)();
                if (!kept) return;
                lock.lock();
                while (!slot->job) slot->ready.wait(mutex_);
                job = std::exchange(slot->job, nullptr);
                done = std::exchange(slot->done, nullptr);
            }
        }).detach();
    }

private:
    static constexpr size_t kKeptIdle = 4;
    // An idle thread's: the job it is given, under the threads' mutex.
    struct Slot {
        fnd::CondVar ready;
        std::function<void()> job;
        std::function<void()> done;
    };
    fnd::Mutex mutex_;
    std::vector<std::shared_ptr<Slot>> idle_ GUARDED_BY(mutex_);
};

// Pixel buffers of pumps that have ended, for the pictures of the next video: a new buffer costs the
// first touch of each of its pages, about as much as converting a frame into it, for every video
// played. Bounded; the buffers kept longest go first.
class WarmPixels {
public:
    static WarmPixels& shared() {
        static auto* pixels = new WarmPixels;  // used by pumps until the process ends
        return *pixels;
    }

    void keep(std::vector<uint8_t> buffer) EXCLUDES(mutex_) {
        if (buffer.empty() || buffer.size() > kMaxBytes) return;
        fnd::MutexLock lock(mutex_);
        while (bytes_ + buffer.size() > kMaxBytes) {
            bytes_ -= buffers_.front().size();
            buffers_.pop_front();
        }
        bytes_ += buffer.size();
        buffers_.push_back(std::move(buffer));
    }

    // A kept buffer of that size, or an empty one.
    std::vector<uint8_t> take(size_t size) EXCLUDES(mutex_) {
        fnd::MutexLock lock(mutex_);
        for (auto it = buffers_.rbegin(); it != buffers_.rend(); ++it) {
            if (it->size() != size) continue;
            std::vector<uint8_t> buffer = std::move(*it);
            buffers_.erase(std::next(it).base());
            bytes_ -= size;
            return buffer;
        }
        return {};
    }

private:
    static constexpr size_t kMaxBytes = size_t{8} << 20;
    fnd::Mutex mutex_;
    std::deque<std::vector<uint8_t>> buffers_ GUARDED_BY(mutex_);
    size_t bytes_ GUARDED_BY(mutex_) = 0;
};

}  // namespace

// What the main thread and the worker share.
struct FramePump::Shared {
    fnd::Mutex mutex;
    fnd::CondVar changed;
    FrameHandOver handOver GUARDED_BY(mutex);
    // Frames made and not yet taken by the main loop, with their generation.
    std::deque<std::pair<uint64_t, VideoDecoder::Frame>> made GUARDED_BY(mutex);
    // Pixel buffers to fill again, up to as many as go round.
    std::vector<std::vector<uint8_t>> spare GUARDED_BY(mutex);
    void keepSpare(std::vector<uint8_t> pixels) REQUIRES(mutex) {
        if (!pixels.empty() && spare.size() < kFramesAhead + 1) spare.push_back(std::move(pixels));
    }
    // The worker's job has returned (or, over arriving bytes, will never start).
    bool finished GUARDED_BY(mutex) = false;
    // Held while the worker has work to do (opening, or decoding towards kFramesAhead), so that a
    // driver of a virtual clock does not let the player's time pass a frame still being decoded.
    // Taken by whoever gives the worker work, so that no wake-up goes unmarked; let go by the
    // worker when it waits.
    fnd::AwaitedWork busy GUARDED_BY(mutex);
    // The worker has work again: marked, then woken (once the lock is let go).
    void giveWork() REQUIRES(mutex) { busy.hold(!finished, loop, fnd::AwaitedWork::Kind::Computation); }
    // The player's time: no pictures are made of frames that are over by then.
    std::atomic<double> skipUntil{-1};
    // Ends the worker's waits for bytes.
    std::atomic<bool> cancelled{false};
    // Over arriving bytes: the job waits for the first of them to start (see start()).
    std::atomic<bool> startPending{false};
    // Set before the worker starts.
    std::shared_ptr<fnd::RunLoop> loop;
    // Main thread only.
    FramePump::OpenedHandler opened;
};

// The worker's side of a pump: opens the file, then, until the pump stops it, decodes a frame,
// hands it over (FrameHandOver) and posts what the hand-over says to the main loop.
class FramePump::Worker {
public:
    using Deliver = std::function<void(Delivery)>;
    Worker(std::shared_ptr<Shared> shared, Deliver deliver, std::filesystem::path file, std::shared_ptr<GrowingBuffer> bytes)
        : shared_(std::move(shared)), deliver_(std::move(deliver)), file_(std::move(file)), bytes_(std::move(bytes)) {}

    void run() {
        if (!open()) return;
        for (;;) {
            std::optional<Try> tried = decode();
            if (!tried) return;
            const FrameHandOver::Step step = handOver(*tried);
            if (step.stop) return;
            post(step);
        }
    }

private:
    // What a try brought: a frame (got) or the end, and how long it took.
    struct Try {
        VideoDecoder::Frame frame;
        bool got = false;
        std::chrono::microseconds took{};
    };

    bool open() {
        std::string error;
        if (!(bytes_ ? decoder_.open(bytes_, &error, &shared_->cancelled) : decoder_.open(file_, &error))) {
            Delivery failed;
            failed.failed = error;
            toMain(std::move(failed));
            return false;
        }
        decoder_.setUpright(true);
        Info info;
        info.duration = decoder_.duration();
        info.frameRate = decoder_.frameRate();
        info.rotation = decoder_.rotation();
        const bool sideways = info.rotation == 90 || info.rotation == 270;
        info.width = sideways ? decoder_.height() : decoder_.width();
        info.height = sideways ? decoder_.width() : decoder_.height();
        info_ = info;
        pictureBytes_ = size_t(decoder_.width()) * size_t(decoder_.height()) * 4;
        {
            fnd::MutexLock lock(shared_->mutex);
            shared_->handOver.opened();
        }
        decoder_.setBeforeWaiting([this] {
            FrameHandOver::Step step;
            {
                fnd::MutexLock lock(shared_->mutex);
                step = shared_->handOver.waitingForBytes();
            }
            post(step);
        });
        return true;
    }

    // Waits for work, then decodes the next frame (seeking first when asked); nothing once stopped.
    std::optional<Try> decode() {
        FrameHandOver::Turn turn;
        Try tried;
        {
            fnd::MutexLock lock(shared_->mutex);
            if (!shared_->handOver.hasWork()) {
                // Idle until the main loop gives more work (and marks it).
                shared_->busy.reset();
                while (!shared_->handOver.hasWork()) shared_->changed.wait(shared_->mutex);
                VideoWork::add(VideoWork::WorkerWakeups);
            }
            turn = shared_->handOver.startTurn();
            if (turn.stop) return std::nullopt;
            if (!shared_->spare.empty()) {
                tried.frame.bitmap.rgba = std::move(shared_->spare.back());
                shared_->spare.pop_back();
            }
        }
        if (tried.frame.bitmap.rgba.empty()) tried.frame.bitmap.rgba = WarmPixels::shared().take(pictureBytes_);
        const auto started = std::chrono::steady_clock::now();
        if (turn.seekTo && !decoder_.seek(*turn.seekTo)) decoder_.seek(0);
        tried.got = decoder_.nextFrame(tried.frame, shared_->skipUntil.load());
        tried.took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        return tried;
    }

    FrameHandOver::Step handOver(Try& tried) {
        fnd::MutexLock lock(shared_->mutex);
        const FrameHandOver::Step step = tried.got ? shared_->handOver.made(tried.took) : shared_->handOver.foundNone();
        if (step.keepFrame) shared_->made.emplace_back(step.generation, std::move(tried.frame));
        // A seek came meanwhile: the picture's memory is used again for the new place.
        else if (tried.got) shared_->keepSpare(std::move(tried.frame.bitmap.rgba));
        return step;
    }

    // Outside the lock: the main thread a post wakes takes the lock at once, and would otherwise
    // wait for this thread and be woken a second time.
    void post(const FrameHandOver::Step& step) {
        if (step.letWriterGo && bytes_) bytes_->letWriterGo();
        if (!step.posts()) return;
        Delivery delivery;
        if (step.tellOpened) delivery.opened = info_;
        delivery.takeFrames = step.takeFrames;
        if (step.tellEnd) delivery.endOf = step.generation;
        toMain(std::move(delivery));
    }

    // Each task handed over may wake the main thread.
    void toMain(Delivery delivery) {
        VideoWork::add(VideoWork::HandedToMain);
        shared_->loop->post([deliver = deliver_, delivery = std::move(delivery)]() mutable { deliver(std::move(delivery)); });
    }

    std::shared_ptr<Shared> shared_;
    Deliver deliver_;
    std::filesystem::path file_;
    std::shared_ptr<GrowingBuffer> bytes_;
    VideoDecoder decoder_;
    Info info_;
    size_t pictureBytes_ = 0;
};

FramePump::FramePump() : shared_(std::make_shared<Shared>()) {}

std::shared_ptr<FramePump> FramePump::open(const std::filesystem::path& file, OpenedHandler opened) {
    std::shared_ptr<FramePump> pump(new FramePump());
    pump->start(file, nullptr, std::move(opened));
    return pump;
}

std::shared_ptr<FramePump> FramePump::open(const std::shared_ptr<GrowingBuffer>& bytes, OpenedHandler opened) {
    std::shared_ptr<FramePump> pump(new FramePump());
    pump->bytes_ = bytes;
    pump->start({}, bytes, std::move(opened));
    return pump;
}

FramePump::~FramePump() {
    {
        fnd::MutexLock lock(shared_->mutex);
        shared_->handOver.stop();
        // No bytes came: the job never starts.
        if (shared_->startPending.exchange(false)) {
            shared_->finished = true;
            shared_->busy.reset();
        }
    }
    // The job waiting there holds the buffer.
    if (bytes_) bytes_->setFirstBytesHandler(nullptr);
    shared_->cancelled = true;
    if (bytes_) bytes_->interrupt();
    shared_->changed.notifyAll();
    fnd::MutexLock lock(shared_->mutex);
    while (!shared_->finished) shared_->changed.wait(shared_->mutex);
    // The pixels go to the next video.
    auto& warm = WarmPixels::shared();
    for (auto& buffer : shared_->spare) warm.keep(std::move(buffer));
    for (auto& made : shared_->made) warm.keep(std::move(made.second.bitmap.rgba));
    lock.unlock();
    for (auto& frame : waiting_) warm.keep(std::move(frame.bitmap.rgba));
    warm.keep(std::move(shown_.bitmap.rgba));
}

void FramePump::start(std::filesystem::path file, std::shared_ptr<GrowingBuffer> bytes, OpenedHandler opened) {
    shared_->loop = fnd::RunLoop::mainPtr();
    shared_->opened = std::move(opened);
    {
        fnd::MutexLock lock(shared_->mutex);
        shared_->busy = fnd::AwaitedWork(shared_->loop, fnd::AwaitedWork::Kind::Computation);
    }
    // Delivered on the main loop, while the pump lives.
    auto worker = std::make_shared<Worker>(shared_, fnd::bindWeak(this, &FramePump::deliver), std::move(file), bytes);
    auto job = [worker] { worker->run(); };
    // However the work ends, the pump hears that it has, once the thread is free for the next.
    auto finish = [shared = shared_, bytes] {
        // Bytes held back for the first frame come on for whoever reads them next.
        if (bytes) bytes->letWriterGo();
        {
            // Let go with the word that it has ended, so that the pump's end finds it let go.
            fnd::MutexLock lock(shared->mutex);
            shared->finished = true;
            shared->busy.reset();
        }
        shared->changed.notifyAll();
    };
    if (!bytes) {
        WorkerThreads::shared().run(std::move(job), std::move(finish));
        return;
    }
    // Over arriving bytes the worker starts with the first of them, from the writer's thread: it
    // has nothing to do before them, and is then woken once for them, where a worker started at
    // once would wait and be woken a second time; nor does the thread that makes the request give
    // way to it first.
    shared_->startPending = true;
    bytes->setFirstBytesHandler([shared = shared_, job = std::move(job), finish = std::move(finish)]() mutable {
        if (shared->startPending.exchange(false)) WorkerThreads::shared().run(std::move(job), std::move(finish));
    });
}

void FramePump::deliver(Delivery delivery) {
    if (delivery.failed || delivery.opened) {
        // Whoever is told may let the pump go.
        const std::weak_ptr<FramePump> alive = weak_from_this();
        if (auto opened = std::move(shared_->opened)) opened(delivery.opened ? &*delivery.opened : nullptr, delivery.failed.value_or(""));
        if (alive.expired()) return;
    }
    if (delivery.takeFrames) arrive();
    if (delivery.endOf) end(*delivery.endOf);
}

void FramePump::arrive() {
    if (!anyArrived_) {
        anyArrived_ = true;
        // The turn that brought the first frame ends (its picture drawn) before the worker and
        // the download go on.
        shared_->loop->post(fnd::bindWeak(this, &FramePump::goOnAfterFirstFrame));
    }
    std::deque<std::pair<uint64_t, VideoDecoder::Frame>> made;
    uint64_t generation = 0;
    {
        fnd::MutexLock lock(shared_->mutex);
        made.swap(shared_->made);
        shared_->handOver.taken();
        generation = shared_->handOver.generation();
    }
    bool any = false;
    for (auto& [madeFor, frame] : made) {
        if (madeFor != generation) {
            // Made before a seek: its place was given back then, its memory goes to the next picture.
            fnd::MutexLock lock(shared_->mutex);
            shared_->keepSpare(std::move(frame.bitmap.rgba));
            continue;
        }
        ++arrivedCount_;
        waiting_.push_back(std::move(frame));
        any = true;
    }
    if (auto handler = arrived_; handler && any) handler();
}

void FramePump::goOnAfterFirstFrame() {
    if (bytes_) bytes_->letWriterGo();
    {
        fnd::MutexLock lock(shared_->mutex);
        if (!shared_->handOver.firstShown()) return;
        shared_->giveWork();
    }
    shared_->changed.notifyAll();
}

void FramePump::end(uint64_t generation) {
    {
        fnd::MutexLock lock(shared_->mutex);
        if (generation != shared_->handOver.generation()) return;
    }
    ended_ = true;
    if (auto handler = arrived_) handler();
}

void FramePump::letGo(VideoDecoder::Frame* frame) {
    bool wake = false;
    {
        fnd::MutexLock lock(shared_->mutex);
        if (frame) shared_->keepSpare(std::move(frame->bitmap.rgba));
        wake = shared_->handOver.letGo();
        if (wake) shared_->giveWork();
    }
    if (wake) shared_->changed.notifyAll();
}

void FramePump::seek(double seconds) {
    ended_ = false;
    shared_->skipUntil = seconds;
    {
        fnd::MutexLock lock(shared_->mutex);
        // Frames that arrived for the old position are not shown: their places are given back all
        // at once, their memory goes to the pictures of the new one.
        for (auto& frame : waiting_) shared_->keepSpare(std::move(frame.bitmap.rgba));
        waiting_.clear();
        shared_->handOver.seek(seconds);
        shared_->giveWork();
    }
    shared_->changed.notifyAll();
}

VideoDecoder::Frame* FramePump::frameAt(double seconds) {
    shared_->skipUntil = seconds;
    // Stored times are rounded: a frame due within a microsecond is due.
    const double due = seconds + 1e-6;
    // Frames whose successor is due too are over: let go.
    while (waiting_.size() >= 2 && waiting_[1].time <= due) {
        letGo(&waiting_.front());
        waiting_.pop_front();
    }
    if (!waiting_.empty() && (waiting_.front().time <= due || !hasShown_)) {
        if (hasShown_) {
            // The place of the frame shown was given back when it was taken: only its pixels go.
            fnd::MutexLock lock(shared_->mutex);
            shared_->keepSpare(std::move(shown_.bitmap.rgba));
        }
        shown_ = std::move(waiting_.front());
        waiting_.pop_front();
        hasShown_ = true;
        ++shownNumber_;
        letGo(nullptr);
    }
    return hasShown_ ? &shown_ : nullptr;
}

}  // namespace media
