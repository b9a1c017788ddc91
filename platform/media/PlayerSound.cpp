#include "media/PlayerSound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/Log.h"
#include "media/AudioOutput.h"
#include "media/GrowingBuffer.h"

namespace media {

// The thread that decodes arriving bytes into a stream as they come.
struct PlayerSound::Feeder {
    static constexpr double kRefillSeconds = 0.5;
    static constexpr std::chrono::duration<double> kLeastWait{0.05};
    std::atomic<bool> cancelled{false};
    std::shared_ptr<GrowingBuffer> bytes;
    std::mutex mutex;
    std::condition_variable stopping;
    // Opened by the thread once the first samples tell their rate and channels.
    std::shared_ptr<AudioStream> stream;
    bool finished = false;
    std::thread thread;

    void run(double fromSeconds) {
        double written = 0;
        std::string error;
        const bool whole = AudioDecoder::decodeArriving(
            bytes, fromSeconds,
            [&](const DecodedAudio& piece) {
                std::shared_ptr<AudioStream> to;
                {
                    std::lock_guard lock(mutex);
                    if (!stream) stream = AudioOutput::shared().openStream(piece.sampleRate, piece.channels);
                    to = stream;
                }
                if (!to) return false;
                to->write(piece.samples.data(), piece.frames());
                written += piece.duration();
                // The loudspeaker plays on its own thread and says nothing when it has: how far it
                // has come is looked at again once it should have played down to kRefillSeconds
                // under the seconds ahead (and after kLeastWait at least, as it may stall), and the
                // pieces of those seconds are then decoded together: the thread is woken about once
                // for them, not once for each piece. A stop wakes the wait at once.
                std::unique_lock lock(mutex);
                if (written - to->playedSeconds() > kAheadSeconds) {
                    for (;;) {
                        const double over = written - to->playedSeconds() - (kAheadSeconds - kRefillSeconds);
                        if (cancelled || to->isDone() || over <= 0) break;
                        stopping.wait_for(lock, std::max(kLeastWait, std::chrono::duration<double>(over)));
                    }
                }
                return !cancelled && !to->isDone();
            },
            &error, &cancelled);
        if (cancelled) return;
        if (!whole) fnd::Log::info("streamed sound ends early: " + error);
        std::lock_guard lock(mutex);
        finished = true;
        // What was decoded plays out.
        if (stream) stream->finish();
    }

    ~Feeder() {
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        stopping.notify_all();
        bytes->interrupt();
        if (thread.joinable()) thread.join();
        if (stream) stream->stop();
    }

    bool isPlaying() {
        std::lock_guard lock(mutex);
        return stream ? !stream->isDone() : !finished;
    }
};

PlayerSound::PlayerSound(std::filesystem::path file) : file_(std::move(file)) {}

PlayerSound::PlayerSound(DecodedAudio audio) : decoded_(true), audio_(std::move(audio)) {}

PlayerSound::PlayerSound(std::shared_ptr<GrowingBuffer> bytes) : bytes_(std::move(bytes)) {}

PlayerSound::~PlayerSound() { stop(); }

const DecodedAudio* PlayerSound::audio() {
    if (!decoded_) {
        decoded_ = true;
        audio_ = AudioDecoder::decodeFile(file_);
    }
    return audio_ && audio_->frames() > 0 ? &*audio_ : nullptr;
}

void PlayerSound::play(double fromSeconds) {
    stop();
    if (!AudioOutput::shared().isEnabled()) return;
    if (bytes_) {
        AudioOutput::shared().prepare();
        feeder_ = std::make_unique<Feeder>();
        feeder_->bytes = bytes_;
        feeder_->thread = std::thread([feeder = feeder_.get(), fromSeconds] { feeder->run(fromSeconds); });
        return;
    }
    const DecodedAudio* sound = audio();
    if (!sound) return;
    const size_t from = static_cast<size_t>(std::max(0.0, std::floor(fromSeconds * sound->sampleRate)));
    if (from >= sound->frames()) return;
    stream_ = AudioOutput::shared().openStream(sound->sampleRate, sound->channels);
    if (!stream_) return;
    stream_->write(sound->samples.data() + from * static_cast<size_t>(sound->channels), sound->frames() - from);
    stream_->finish();
}

void PlayerSound::stop() {
    feeder_.reset();
    if (stream_) stream_->stop();
    stream_.reset();
}

bool PlayerSound::isPlaying() const {
    if (feeder_) return feeder_->isPlaying();
    return stream_ && !stream_->isDone();
}

}  // namespace media
