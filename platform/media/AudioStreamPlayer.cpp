/*
 * Carries a note from download to playback position through a shared GrowingBuffer: the main
 * thread appends bytes as they arrive, a worker thread decodes them, and new samples are posted
 * back to the main loop. Each run of fetching and decoding has a generation number, and a callback
 * carrying an older one is dropped, so results of a stopped note cannot reach the next. The
 * position is advanced by tick, called by the timer and also when samples or the decoder's end
 * arrive. Every ending that posts a notification goes through finish, which resets the player
 * first.
 */
#include "media/AudioStreamPlayer.h"

#include <chrono>
#include <thread>

#include "foundation/AwaitedWork.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "media/GrowingBuffer.h"
#include "media/MoviePlayer.h"
#include "media/VoiceNoteCodec.h"
#include "net/HttpClient.h"
#include "net/HttpTask.h"

namespace media {

// The thread that decodes one note as it arrives.
struct AudioStreamPlayer::Worker {
    std::atomic<bool> cancelled{false};
    std::shared_ptr<GrowingBuffer> bytes;
    std::thread thread;
    // The flag is set before the interrupt, so a decoder that returns from a wait finds it already
    // raised. The join is required, as destroying a joinable std::thread terminates the process;
    // it also blocks the caller until the decoder has returned.
    ~Worker() {
        cancelled = true;
        bytes->interrupt();
        if (thread.joinable()) thread.join();
    }
};

AudioStreamPlayer::AudioStreamPlayer() = default;

AudioStreamPlayer::~AudioStreamPlayer() {
    if (download_) download_->cancel();
    endWorker();
}

void AudioStreamPlayer::setContentURL(const std::string& url) {
    stop();
    contentURL_ = url;
}

double AudioStreamPlayer::decodedSeconds() const {
    // The rate is 0 until the first samples arrive. At 44100 Hz, 22050 samples make 0.5 s, just
    // enough to start.
    return sampleRate_ > 0 ? static_cast<double>(samples_.size()) / sampleRate_ : 0;
}

void AudioStreamPlayer::prepareToPlay() {
    // bytes_ outlives the download until stop, so a note already fetched or being fetched is not
    // requested again.
    if (download_ || bytes_ || contentURL_.empty()) return;
    if (!client_) {
        client_ = std::make_shared<net::HttpClient>("");
        client_->setMaxDownloadBytes(kMaxBytes);
    }
    ++fetches_;
    const uint64_t generation = ++generation_;
    bytes_ = std::make_shared<GrowingBuffer>(kMaxBytes);
    download_ = client_->stream(
        contentURL_,
        fnd::bindWeak(this, [generation](AudioStreamPlayer& self, std::string_view bytes, std::optional<uint64_t> expected) {
            if (generation == self.generation_) self.bytesArrived(bytes, expected);
        }),
        fnd::bindWeak(this, [generation](AudioStreamPlayer& self, const net::HttpResult& result) {
            if (generation == self.generation_) self.fetched(result);
        }));
}

void AudioStreamPlayer::play() {
    if (wantsPlay_) return;
    wantsPlay_ = true;
    // A failure while merely preparing was kept quiet; it is reported now that playback is wanted.
    // finish clears failed_, so a later play() fetches afresh.
    if (failed_) {
        finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    prepareToPlay();
    lastTick_ = fnd::RunLoop::main().now();
    timer_ = fnd::RunLoop::main().scheduleTimer(
        std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kTickSeconds)), true,
        fnd::bindWeak(this, [](AudioStreamPlayer& self, fnd::Timer&) { self.tick(); }));
    tick();
}

void AudioStreamPlayer::bytesArrived(std::string_view bytes, std::optional<uint64_t> expected) {
    bytes_->setExpectedLength(expected);
    bytes_->append(bytes);
    // worker_ stays set after decoding ends, until stop, which keeps it to one worker per note.
    if (!worker_) startDecoding();
}

void AudioStreamPlayer::fetched(const net::HttpResult& result) {
    download_.reset();
    if (!result.ok()) {
        fnd::Log::warn("voice stream could not be fetched: " + contentURL_);
        // The part that arrived is not played as the whole note.
        bytes_->fail();
        // Makes decodingEnded ignore the decoder's own error, so one failure is not reported
        // twice; without a play() it waits here for one.
        failed_ = true;
        if (wantsPlay_) finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    bytes_->finish();
    if (!worker_) startDecoding();  // an empty note: the decoder says so
}

void AudioStreamPlayer::startDecoding() {
    auto worker = std::make_shared<Worker>();
    worker->bytes = bytes_;
    auto loop = fnd::RunLoop::mainPtr();
    const uint64_t generation = generation_;
    // Told on the main loop, while the player lives and plays this note.
    auto decodedMore = fnd::bindWeak(this, [generation](AudioStreamPlayer& self, std::vector<int16_t>& more, int rate) {
        if (generation == self.generation_) self.decoded(std::move(more), rate);
    });
    auto ended = fnd::bindWeak(this, [generation](AudioStreamPlayer& self, bool ok, const std::string& error) {
        if (generation == self.generation_) self.decodingEnded(ok, error);
    });
    // A driver of a virtual clock lets no time pass while the note is decoded (waits for its bytes
    // are the download's).
    auto busy = std::make_shared<fnd::AwaitedWork>(loop, fnd::AwaitedWork::Kind::Computation);
    // The thread gets a plain pointer to its Worker: a shared one would keep the Worker alive from
    // inside its own thread, and the destructor that cancels and joins would not run on reset.
    // That join keeps the pointer valid for as long as the thread uses it.
    worker->thread = std::thread([w = worker.get(), bytes = bytes_, loop, decodedMore, ended, busy] {
        size_t posted = 0;
        std::string error;
        auto note = VoiceNoteCodec::decodeArriving(
            bytes,
            [&](const VoiceNoteCodec::Decoded& soFar) {
                // Only what is new goes to the main loop.
                std::vector<int16_t> more(soFar.samples.begin() + static_cast<ptrdiff_t>(posted), soFar.samples.end());
                // soFar holds the note from its beginning: when it grows from 1000 to 2500
                // samples, this post carries the last 1500.
                posted = soFar.samples.size();
                loop->post([decodedMore = decodedMore, more = std::move(more), rate = soFar.sampleRate]() mutable { decodedMore(more, rate); });
            },
            &error, &w->cancelled);
        if (w->cancelled) return;
        loop->post([ended = ended, ok = note.has_value(), error]() mutable { ended(ok, error); });
        // Released after the end is queued, so a virtual clock cannot move on before the main loop
        // has been handed the result.
        busy->reset();
    });
    worker_ = std::move(worker);
}

void AudioStreamPlayer::decoded(std::vector<int16_t> more, int sampleRate) {
    sampleRate_ = sampleRate;
    samples_.insert(samples_.end(), more.begin(), more.end());
    // A note waiting for its start goes at once.
    if (wantsPlay_ && (!started_ || waiting_)) tick();
}

void AudioStreamPlayer::decodingEnded(bool ok, const std::string& error) {
    if (!ok) {
        // A stop of the bytes is told by the fetch itself.
        if (failed_ || (bytes_ && bytes_->hasFailed())) return;
        fnd::Log::warn("voice stream could not be decoded: " + error);
        failed_ = true;
        if (wantsPlay_) finish(MoviePlayer::kFinishReasonPlaybackError);
        return;
    }
    decodingDone_ = true;
    if (wantsPlay_) tick();
}

void AudioStreamPlayer::tick() {
    const auto now = fnd::RunLoop::main().now();
    const double elapsed = std::chrono::duration<double>(now - lastTick_).count();
    // Updated even while waiting, so time spent waiting is not added to the position on restart.
    // Elapsed time is measured, not assumed to be kTickSeconds, because decoded and decodingEnded
    // call this between timer firings.
    lastTick_ = now;
    if (!wantsPlay_) return;
    const double decoded = decodedSeconds();
    if (!started_ || waiting_) {
        // Enough is decoded ahead of the position: it (re)starts.
        if (decodingDone_ || decoded - position_ >= kStartSeconds) {
            started_ = true;
            waiting_ = false;
        }
        return;
    }
    // The position cannot pass the decoded part: at 0.90 s with 0.05 s elapsed and 0.93 s decoded
    // it becomes 0.93. If decoding goes on, it then waits until 1.43 s is decoded or the note is
    // complete.
    position_ = std::min(position_ + elapsed, decoded);
    if (position_ < decoded) return;
    if (decodingDone_) finish(MoviePlayer::kFinishReasonPlaybackEnded);
    else waiting_ = true;
}

void AudioStreamPlayer::endWorker() {
    // Its last posts find another generation (or no player) and are dropped.
    worker_.reset();
}

void AudioStreamPlayer::stop() {
    wantsPlay_ = false;
    // Changed before anything is torn down, so callbacks and posts still queued for this note no
    // longer match.
    ++generation_;
    if (download_) download_->cancel();
    download_.reset();
    endWorker();
    bytes_.reset();
    timer_.stop();
    started_ = waiting_ = decodingDone_ = failed_ = false;
    position_ = 0;
    samples_.clear();
    sampleRate_ = 0;
}

void AudioStreamPlayer::finish(int32_t reason) {
    // Resets before posting, so an observer may call play() or set another address without having
    // it undone here. Observers therefore see position 0 and no samples.
    stop();
    fnd::NotificationCenter::defaultCenter().post(
        MoviePlayer::kPlaybackDidFinishNotification, {},
        fnd::Value::dict({{MoviePlayer::kFinishReasonKey, reason}}), shared_from_this());
}

}  // namespace media
