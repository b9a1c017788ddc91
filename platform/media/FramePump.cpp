#include "media/FramePump.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "foundation/AwaitedWork.h"
#include "foundation/BindWeak.h"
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
    void run(std::function<void()> job, std::function<void()> done) {
        std::unique_lock lock(mutex_);
        if (!idle_.empty()) {
            auto slot = idle_.back();
            idle_.pop_back();
            slot->job = std::move(job);
            slot->done = std::move(done);
            lock.unlock();
            slot->ready.notify_one();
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
                std::unique_lock lock(mutex_);
                const bool kept = idle_.size() < kKeptIdle;
                if (kept) idle_.push_back(slot);
                lock.unlock();
                std::exchange(done, nullptr)();
                if (!kept) return;
                lock.lock();
                slot->ready.wait(lock, [&] { return static_cast<bool>(slot->job); });
                job = std::exchange(slot->job, nullptr);
                done = std::exchange(slot->done, nullptr);
            }
        }).detach();
    }

private:
    static constexpr size_t kKeptIdle = 4;
    struct Slot {
        std::condition_variable ready;
        std::function<void()> job;
        std::function<void()> done;
    };
    std::mutex mutex_;
    std::vector<std::shared_ptr<Slot>> idle_;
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

    void keep(std::vector<uint8_t> buffer) {
        if (buffer.empty() || buffer.size() > kMaxBytes) return;
        std::lock_guard lock(mutex_);
        while (bytes_ + buffer.size() > kMaxBytes) {
            bytes_ -= buffers_.front().size();
            buffers_.pop_front();
        }
        bytes_ += buffer.size();
        buffers_.push_back(std::move(buffer));
    }

    // A kept buffer of that size, or an empty one.
    std::vector<uint8_t> take(size_t size) {
        std::lock_guard lock(mutex_);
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
    std::mutex mutex_;
    std::deque<std::vector<uint8_t>> buffers_;
    size_t bytes_ = 0;
};

}  // namespace

// What the main thread and the worker share.
struct FramePump::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    // The seek the worker is to make, and the generation of the frames it makes after it.
    std::optional<double> seekTo;
    uint64_t generation = 0;
    // Frames handed to the main loop and not yet let go there. Once the worker is that far ahead
    // it waits until the main loop has let go of all but kLowWater of them, so that it is woken once
    // for a few frames, not for each.
    size_t inFlight = 0;
    bool full = false;
    // The first frame is on its way to the main loop: the worker makes no more (and the download
    // holds the rest of its bytes back) until the turn after it has arrived there, so that the
    // main thread has the processor for it.
    bool firstOnItsWay = false;
    // Frames made and not yet taken by the main loop, which is told once for all of them.
    std::deque<std::pair<uint64_t, VideoDecoder::Frame>> made;
    bool drainPosted = false;
    // Frames in made that no task on its way to the main loop will take: held back for the ones
    // after them (see handsOverNow).
    size_t heldBack = 0;
    // Pixel buffers to fill again.
    std::vector<std::vector<uint8_t>> spare;
    // Keeps a picture's memory for the next one, up to as many as go round. Called locked.
    void keepSpare(std::vector<uint8_t> pixels) {
        if (!pixels.empty() && spare.size() < kFramesAhead + 1) spare.push_back(std::move(pixels));
    }
    // The player's time: no pictures are made of frames that are over by then.
    std::atomic<double> skipUntil{-1};
    // Ends the worker's waits for bytes.
    std::atomic<bool> cancelled{false};
    std::shared_ptr<fnd::RunLoop> loop;
    FramePump::OpenedHandler opened;
    // The worker's job has returned (or, over arriving bytes, will never start).
    bool finished = false;
    // Over arriving bytes: the job waits for the first of them to start (see start()).
    std::atomic<bool> startPending{false};
    // Held while the worker has work to do (opening, or decoding towards kFramesAhead), so that a
    // driver of a virtual clock does not let the player's time pass a frame still being decoded.
    // Taken by whoever gives the worker work, so that no wake-up goes unmarked; let go by the
    // worker when it waits.
    fnd::AwaitedWork busy;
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
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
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
    shared_->changed.notify_all();
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->finished; });
    lock.unlock();
    // The pixels go to the next video.
    auto& warm = WarmPixels::shared();
    for (auto& buffer : shared_->spare) warm.keep(std::move(buffer));
    for (auto& made : shared_->made) warm.keep(std::move(made.second.bitmap.rgba));
    for (auto& frame : waiting_) warm.keep(std::move(frame.bitmap.rgba));
    warm.keep(std::move(shown_.bitmap.rgba));
}

void FramePump::start(std::filesystem::path file, std::shared_ptr<GrowingBuffer> bytes, OpenedHandler opened) {
    shared_->loop = fnd::RunLoop::mainPtr();
    shared_->opened = std::move(opened);
    shared_->busy = fnd::AwaitedWork(shared_->loop, fnd::AwaitedWork::Kind::Computation);
    // Told on the main loop, while the pump lives.
    auto told = fnd::bindWeak(this, [](FramePump& self, bool ok, const Info& info, const std::string& error) {
        auto opened = std::move(self.shared_->opened);
        if (opened) opened(ok ? &info : nullptr, error);
    });
    auto ended = fnd::bindWeak(this, &FramePump::end);
    auto arrived = fnd::bindWeak(this, &FramePump::arrive);
    // However the work ends, the pump hears that it has, once the thread is free for the next.
    auto finish = [shared = shared_, bytes] {
        // Bytes held back for the first frame come on for whoever reads them next.
        if (bytes) bytes->letWriterGo();
        {
            // Let go with the word that it has ended, so that the pump's end finds it let go.
            std::lock_guard lock(shared->mutex);
            shared->finished = true;
            shared->busy.reset();
        }
        shared->changed.notify_all();
    };
    auto job = [shared = shared_, told, ended, arrived, file = std::move(file), bytes] {
        // Each task handed over may wake the main thread.
        const auto toMain = [&shared = *shared](fnd::Task task) {
            VideoWork::add(VideoWork::HandedToMain);
            shared.loop->post(std::move(task));
        };
        VideoDecoder decoder;
        std::string error;
        if (!(bytes ? decoder.open(bytes, &error, &shared->cancelled) : decoder.open(file, &error))) {
            toMain([told = told, error]() mutable { told(false, Info{}, error); });
            return;
        }
        decoder.setUpright(true);
        Info info;
        info.duration = decoder.duration();
        info.frameRate = decoder.frameRate();
        info.rotation = decoder.rotation();
        const bool sideways = info.rotation == 90 || info.rotation == 270;
        info.width = sideways ? decoder.height() : decoder.width();
        info.height = sideways ? decoder.width() : decoder.height();
        // The word that the file is open goes to the main loop with the first frame (or the end
        // found in its place), in one task: the main thread is woken once for both, when the worker
        // has nothing more to do, rather than once while the worker still decodes. Where the first
        // frame has to wait for bytes, or a seek drops it, the word goes on its own first.
        std::function<void()> openedNotice = [told = told, info, error]() mutable { told(true, info, error); };
        // Frames held back for the ones after them (see handsOverNow) go over before the worker
        // waits for bytes, with the word that the file is open if it has not gone yet.
        decoder.setBeforeWaiting([&] {
            if (openedNotice) toMain(std::exchange(openedNotice, nullptr));
            std::unique_lock lock(shared->mutex);
            if (shared->heldBack == 0) return;
            shared->heldBack = 0;
            shared->drainPosted = true;
            lock.unlock();
            toMain([arrived = arrived]() mutable { arrived(); });
        });

        uint64_t generation = 0;
        bool atEnd = false;
        // The download holds the rest of the bytes back until the first frame has arrived on the
        // main loop (see firstOnItsWay), or here when the first try finds none.
        bool writerLetGo = !bytes;
        bool firstPosted = false;
        // Frames made since the file opened or the last seek.
        int64_t madeInRun = 0;
        const size_t pictureBytes = size_t(decoder.width()) * size_t(decoder.height()) * 4;
        for (;;) {
            std::optional<double> seekTo;
            VideoDecoder::Frame frame;
            {
                std::unique_lock lock(shared->mutex);
                const auto hasWork = [&] {
                    return shared->stopping || shared->seekTo || (!atEnd && !shared->full && !shared->firstOnItsWay);
                };
                if (!hasWork()) {
                    // Idle until the main loop gives more work (and marks it).
                    shared->busy.reset();
                    shared->changed.wait(lock, hasWork);
                    VideoWork::add(VideoWork::WorkerWakeups);
                }
                if (shared->stopping) return;
                if (shared->seekTo) {
                    seekTo = shared->seekTo;
                    shared->seekTo.reset();
                    generation = shared->generation;
                    atEnd = false;
                    madeInRun = 0;
                }
                if (!shared->spare.empty()) {
                    frame.bitmap.rgba = std::move(shared->spare.back());
                    shared->spare.pop_back();
                }
            }
            if (frame.bitmap.rgba.empty()) frame.bitmap.rgba = WarmPixels::shared().take(pictureBytes);
            const auto started = std::chrono::steady_clock::now();
            if (seekTo && !decoder.seek(*seekTo)) decoder.seek(0);
            const bool got = decoder.nextFrame(frame, shared->skipUntil.load());
            const bool madeQuickly = std::chrono::steady_clock::now() - started < kQuickFrame;
            if (!writerLetGo && !got) bytes->letWriterGo();
            writerLetGo = true;
            // Told with what this try brought, if not before.
            std::function<void()> opened = std::exchange(openedNotice, nullptr);
            // The posts below go out with the lock let go: the main thread they wake takes the
            // lock at once, and would otherwise wait for this thread and be woken a second time.
            std::unique_lock lock(shared->mutex);
            if (shared->stopping) return;
            if (generation != shared->generation) {
                // A seek came meanwhile: the picture's memory is used again for the new place.
                if (got) shared->keepSpare(std::move(frame.bitmap.rgba));
                lock.unlock();
                if (opened) toMain(std::move(opened));
                continue;
            }
            if (!got) {
                atEnd = true;
                // Frames held back go first.
                const bool drain = shared->heldBack > 0 && !shared->drainPosted;
                shared->heldBack = 0;
                shared->drainPosted = shared->drainPosted || drain;
                lock.unlock();
                toMain([opened = std::move(opened), ended = ended, arrived = arrived, drain, generation]() mutable {
                    if (opened) opened();
                    if (drain) arrived();
                    ended(generation);
                });
                continue;
            }
            shared->full = ++shared->inFlight >= kFramesAhead;
            if (!firstPosted) shared->firstOnItsWay = firstPosted = true;
            shared->made.emplace_back(generation, std::move(frame));
            // A task on its way takes this frame along.
            if (shared->drainPosted && !opened) continue;
            ++shared->heldBack;
            HandOff handOff;
            handOff.firstOfItsRun = ++madeInRun == 1;
            handOff.workerWaitsNext = shared->full || shared->firstOnItsWay;
            handOff.held = shared->heldBack;
            handOff.madeQuickly = madeQuickly;
            if (!handsOverNow(handOff) && !opened) continue;
            const bool drain = !shared->drainPosted;
            shared->drainPosted = true;
            shared->heldBack = 0;
            lock.unlock();
            toMain([opened = std::move(opened), arrived = arrived, drain]() mutable {
                if (opened) opened();
                if (drain) arrived();
            });
        }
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
    bytes->setFirstBytesHandler([shared = shared_, job = std::make_shared<decltype(job)>(std::move(job)),
                                 finish = std::make_shared<decltype(finish)>(std::move(finish))] {
        if (shared->startPending.exchange(false)) WorkerThreads::shared().run(std::move(*job), std::move(*finish));
    });
}

bool FramePump::handsOverNow(const HandOff& h) {
    return h.firstOfItsRun || h.workerWaitsNext || h.held >= kHandOffBatch || !h.madeQuickly;
}

void FramePump::arrive() {
    if (!anyArrived_) {
        anyArrived_ = true;
        // The turn that brought the first frame ends (its picture drawn) before the worker and
        // the download go on.
        shared_->loop->post(fnd::bindWeak(this, &FramePump::goOnAfterFirstFrame));
    }
    std::deque<std::pair<uint64_t, VideoDecoder::Frame>> made;
    {
        std::lock_guard lock(shared_->mutex);
        made.swap(shared_->made);
        shared_->drainPosted = false;
    }
    bool any = false;
    for (auto& [generation, frame] : made) {
        if (generation != generation_) {
            // Made before a seek: its place was given back then, its memory goes to the next picture.
            std::lock_guard lock(shared_->mutex);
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
        std::lock_guard lock(shared_->mutex);
        if (!shared_->firstOnItsWay) return;
        shared_->firstOnItsWay = false;
        shared_->busy.hold(!shared_->finished, shared_->loop, fnd::AwaitedWork::Kind::Computation);
    }
    shared_->changed.notify_all();
}

void FramePump::end(uint64_t generation) {
    if (generation != generation_) return;
    ended_ = true;
    if (auto handler = arrived_) handler();
}

void FramePump::letGo(VideoDecoder::Frame* frame) {
    bool wake = false;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->inFlight > 0) --shared_->inFlight;
        if (frame) shared_->keepSpare(std::move(frame->bitmap.rgba));
        if (shared_->full && shared_->inFlight <= kLowWater) {
            shared_->full = false;
            shared_->busy.hold(!shared_->finished, shared_->loop, fnd::AwaitedWork::Kind::Computation);
            wake = true;
        }
    }
    if (wake) shared_->changed.notify_all();
}

void FramePump::seek(double seconds) {
    ++generation_;
    ended_ = false;
    shared_->skipUntil = seconds;
    {
        std::lock_guard lock(shared_->mutex);
        // Frames that arrived for the old position are not shown: their places are given back all
        // at once below, their memory goes to the pictures of the new one.
        for (auto& frame : waiting_) shared_->keepSpare(std::move(frame.bitmap.rgba));
        waiting_.clear();
        shared_->generation = generation_;
        shared_->seekTo = seconds;
        shared_->inFlight = 0;
        shared_->full = false;
        shared_->firstOnItsWay = false;
        shared_->busy.hold(!shared_->finished, shared_->loop, fnd::AwaitedWork::Kind::Computation);
    }
    shared_->changed.notify_all();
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
            std::lock_guard lock(shared_->mutex);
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
