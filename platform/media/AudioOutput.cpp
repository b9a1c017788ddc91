/*
 * Plays streams of float samples through one SDL device. AudioStream::write converts on the
 * caller's thread to the device's channels and rate and appends to the stream's queue; SDL's
 * thread calls Impl::mix, which adds the queues together. The two sides meet in State, which the
 * stream and the output's list both hold. The device opens at the first openStream or prepare
 * after enable; with none open, writes just advance the played count. Where locks nest, openMutex
 * or convertMutex is taken first, then mutex.
 */
#include "media/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "foundation/Log.h"
#include "foundation/ProcessState.h"

namespace media {

// Impl::mutex guards the queue, readAt, the flags and playedFrames; convertMutex guards the
// resampler and the two scratch buffers, so a slow conversion does not hold up the mixer. readAt
// counts floats, not frames.
struct AudioStream::State {
    // The stream's samples in the device's format, from readAt on still to play.
    std::vector<float> queued;
    size_t readAt = 0;
    // `finished` means no more writes are taken, though queued samples still play; `done` means
    // nothing is left to hear. Either `done` or `stopped` takes the stream out of the mix.
    bool finished = false, paused = false, stopped = false, done = false;
    // Frames at the device's rate while a device is open, at the stream's own rate when sound goes
    // nowhere.
    int64_t playedFrames = 0;
    // Conversion from the stream's format (the writer's side only).
    std::mutex convertMutex;
    SwrContext* resampler = nullptr;
    std::vector<float> mapped, converted;
    ~State() { swr_free(&resampler); }
};

struct AudioOutput::Impl : std::enable_shared_from_this<AudioOutput::Impl> {
    mutable std::mutex mutex;
    std::mutex openMutex;
    Options options;
    bool enabled = false;
    bool opened = false;      // tried to open a device since enabled
    bool nowhere = false;     // no device: sound goes nowhere
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
    int rate = 0, channels = 0;
    std::string name;
    std::vector<std::shared_ptr<AudioStream::State>> streams;

    static void callback(void* self, Uint8* bytes, int length) { static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(bytes), static_cast<size_t>(length) / sizeof(float)); }

    // Called for each buffer: 8192 bytes are 2048 floats, or 1024 stereo frames. The buffer is
    // zeroed first because streams are added to it; a stream with too few samples leaves the rest
    // silent and ends only if it is finished.
    void mix(float* out, size_t count) {
        std::fill(out, out + count, 0.0f);
        std::lock_guard lock(mutex);
        const size_t frames = channels > 0 ? count / static_cast<size_t>(channels) : 0;
        for (auto& s : streams) {
            if (s->paused || s->stopped || s->done) continue;
            const size_t available = (s->queued.size() - s->readAt) / static_cast<size_t>(channels);
            const size_t take = std::min(frames, available);
            const float* from = s->queued.data() + s->readAt;
            for (size_t i = 0; i < take * static_cast<size_t>(channels); ++i) out[i] += from[i];
            s->readAt += take * static_cast<size_t>(channels);
            s->playedFrames += static_cast<int64_t>(take);
            // Played samples are dropped only once they number over 65536 and fill more than half
            // the queue, so fewer samples are moved than were played: with 70000 read of 120000,
            // 50000 move to the front.
            if (s->readAt > 65536 && s->readAt * 2 > s->queued.size()) {
                s->queued.erase(s->queued.begin(), s->queued.begin() + static_cast<ptrdiff_t>(s->readAt));
                s->readAt = 0;
            }
            if (s->finished && s->readAt == s->queued.size()) s->done = true;
        }
        std::erase_if(streams, [](const auto& s) { return s->done || s->stopped; });
        // Clamped after all streams are summed: two at 0.7 make 1.4, which goes out as 1.0.
        for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    // Opens the device on first use, while enabled; afterwards sound plays there or nowhere. Not
    // called locked: SDL takes the device's lock in these calls, and the device's thread holds that
    // lock while it mixes, which takes `mutex`. One opening or closing at a time (openMutex, which
    // the device's thread never takes).
    void openDevice() {
        std::lock_guard oneAtATime(openMutex);
        Options wanted;
        {
            std::lock_guard lock(mutex);
            if (!enabled || opened) return;
            // Set before the attempt, so a failure is not retried for each new stream; closeDevice
            // clears it.
            opened = true;
            wanted = options;
        }
        const auto goesNowhere = [this](const std::string& why) {
            fnd::Log::info("AudioOutput: " + why + " (" + SDL_GetError() + "): sound goes nowhere");
            std::lock_guard lock(mutex);
            nowhere = true;
        };
        // SDL picks its driver in SDL_InitSubSystem, so the hint has to be set before that call.
        if (!wanted.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, wanted.driver.c_str());
        if (wanted.driver == "disk" && !wanted.file.empty()) setenv("SDL_DISKAUDIOFILE", wanted.file.c_str(), 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return goesNowhere("no sound device");
        SDL_AudioSpec want{}, have{};
        want.freq = wanted.sampleRate > 0 ? wanted.sampleRate : 48000;
        // Rate and channels may come back different in `have`, but the flags below allow no change
        // of sample format, so the callback can treat its bytes as floats.
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(std::clamp(wanted.channels, 1, 8));
        want.samples = 1024;
        want.callback = &Impl::callback;
        want.userdata = this;
        // Opened paused: the device's thread mixes nothing until it is set going below.
        const SDL_AudioDeviceID made =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (made == 0) {
            goesNowhere("the sound device did not open");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        {
            std::lock_guard lock(mutex);
            subsystem = true;
            device = made;
            rate = have.freq;
            channels = have.channels;
            const char* driver = SDL_GetCurrentAudioDriver();
            name = driver ? driver : "sdl";
        }
        SDL_PauseAudioDevice(made, 0);
    }

    // Closes the device; the streams end. Not called locked (the device's thread takes the lock).
    void closeDevice() {
        std::lock_guard oneAtATime(openMutex);
        SDL_AudioDeviceID closing = 0;
        bool quit = false;
        {
            std::lock_guard lock(mutex);
            // Taken out under the lock and closed outside it; a second call finds 0 and closes
            // nothing.
            closing = device;
            quit = subsystem;
            device = 0;
            subsystem = false;
        }
        if (closing) SDL_CloseAudioDevice(closing);
        if (quit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Reset only after the close: until SDL_CloseAudioDevice returns, a last mix may run, and
        // it divides by `channels` for each stream it plays. The streams end because their queues
        // are in the closed device's format, and the next device's may differ.
        std::lock_guard lock(mutex);
        for (auto& s : streams) s->done = true;
        streams.clear();
        opened = nowhere = false;
        rate = channels = 0;
        name.clear();
    }
};

AudioOutput& AudioOutput::shared() {
    static AudioOutput* output = [] {
        // Never deleted, so the pointer held by the reset hook stays valid for the life of the
        // process.
        auto* made = new AudioOutput();
        // Each test starts silent.
        fnd::ProcessState::addResetHook([made] { made->disable(); });
        return made;
    }();
    return *output;
}

AudioOutput::AudioOutput() : impl_(std::make_shared<Impl>()) {}

AudioOutput::~AudioOutput() { disable(); }

// An open device is closed first, which ends its streams; the new options are used when the next
// device opens, not here.
void AudioOutput::enable(Options options) {
    disable();
    std::lock_guard lock(impl_->mutex);
    impl_->options = std::move(options);
    impl_->enabled = true;
}

void AudioOutput::disable() {
    impl_->closeDevice();
    std::lock_guard lock(impl_->mutex);
    impl_->enabled = false;
}

bool AudioOutput::isEnabled() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->enabled;
}

std::string AudioOutput::device() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->nowhere ? "none" : impl_->name;
}

int AudioOutput::deviceRate() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->rate;
}

int AudioOutput::deviceChannels() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->channels;
}

// Paused streams count; streams made while sound goes nowhere are not in the list and do not.
size_t AudioOutput::playingStreams() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<size_t>(std::count_if(impl_->streams.begin(), impl_->streams.end(), [](const auto& s) { return !s->done && !s->stopped; }));
}

void AudioOutput::prepare() { impl_->openDevice(); }

std::shared_ptr<AudioStream> AudioOutput::openStream(int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return nullptr;
    impl_->openDevice();
    std::lock_guard lock(impl_->mutex);
    if (!impl_->enabled) return nullptr;
    std::shared_ptr<AudioStream> stream(new AudioStream(impl_, sampleRate, channels));
    // Without a device no mixer would consume the queue, so the stream stays off the list; write
    // and finish advance and end it by themselves.
    if (impl_->device) impl_->streams.push_back(stream->state_);
    return stream;
}

AudioStream::AudioStream(std::shared_ptr<AudioOutput::Impl> output, int rate, int channels)
    : output_(std::move(output)), state_(std::make_shared<State>()), rate_(rate), channels_(channels) {}

AudioStream::~AudioStream() { stop(); }

void AudioStream::write(const float* samples, size_t frames) {
    if (!samples || frames == 0) return;
    int outRate = 0, outChannels = 0;
    {
        std::lock_guard lock(output_->mutex);
        if (state_->stopped || state_->finished || state_->done) return;
        outRate = output_->rate, outChannels = output_->channels;
        if (!output_->device) {
            // Nowhere to play: the samples count as heard, at the stream's own rate (playedSeconds
            // reads them so while no device is open).
            state_->playedFrames += static_cast<int64_t>(frames);
            return;
        }
    }
    std::lock_guard convert(state_->convertMutex);
    auto& mapped = state_->mapped;
    // The device's channels first: a mono source on every channel, several mixed down to one,
    // otherwise channel for channel.
    mapped.resize(frames * static_cast<size_t>(outChannels));
    for (size_t f = 0; f < frames; ++f) {
        const float* in = samples + f * static_cast<size_t>(channels_);
        float* out = mapped.data() + f * static_cast<size_t>(outChannels);
        if (channels_ == outChannels) {
            std::copy(in, in + channels_, out);
        } else if (channels_ == 1) {
            std::fill(out, out + outChannels, in[0]);
        } else if (outChannels == 1) {
            // Averaged rather than summed, so the result stays in range: 0.9 and 0.5 give 0.7.
            float sum = 0;
            for (int c = 0; c < channels_; ++c) sum += in[c];
            out[0] = sum / static_cast<float>(channels_);
        } else {
            // A stereo source on a four-channel device leaves the last two silent; six channels on
            // a stereo device keep only the first two.
            for (int c = 0; c < outChannels; ++c) out[c] = c < channels_ ? in[c] : 0.0f;
        }
    }
    const float* ready = mapped.data();
    size_t readyFrames = frames;
    if (rate_ != outRate) {
        // Made at the first write that needs it and kept, since it carries samples over from one
        // write to the next. Both sides have the same layout because the channels are already
        // mapped; only the rate changes.
        if (!state_->resampler) {
            AVChannelLayout layout;
            av_channel_layout_default(&layout, outChannels);
            if (swr_alloc_set_opts2(&state_->resampler, &layout, AV_SAMPLE_FMT_FLT, outRate, &layout, AV_SAMPLE_FMT_FLT, rate_, 0,
                                    nullptr) < 0 ||
                swr_init(state_->resampler) < 0) {
                swr_free(&state_->resampler);
                av_channel_layout_uninit(&layout);
                return;
            }
            av_channel_layout_uninit(&layout);
        }
        // An upper bound that includes samples held back earlier; 441 frames at 44100 Hz become
        // about 480 at 48000.
        const int room = swr_get_out_samples(state_->resampler, static_cast<int>(frames));
        state_->converted.resize(static_cast<size_t>(std::max(room, 0)) * static_cast<size_t>(outChannels));
        auto* out = reinterpret_cast<uint8_t*>(state_->converted.data());
        const auto* in = reinterpret_cast<const uint8_t*>(mapped.data());
        const int made = swr_convert(state_->resampler, &out, room, &in, static_cast<int>(frames));
        if (made <= 0) return;
        ready = state_->converted.data();
        readyFrames = static_cast<size_t>(made);
    }
    std::lock_guard lock(output_->mutex);
    // The stream may have been stopped, or the device closed, during the conversion; the converted
    // samples are then dropped.
    if (state_->stopped || state_->done) return;
    state_->queued.insert(state_->queued.end(), ready, ready + readyFrames * static_cast<size_t>(outChannels));
}

void AudioStream::finish() {
    // What the resampler still holds comes out first.
    {
        std::lock_guard convert(state_->convertMutex);
        if (state_->resampler) {
            int outChannels = 0;
            {
                std::lock_guard lock(output_->mutex);
                outChannels = output_->channels;
            }
            const int room = swr_get_out_samples(state_->resampler, 0);
            if (room > 0 && outChannels > 0) {
                state_->converted.resize(static_cast<size_t>(room) * static_cast<size_t>(outChannels));
                auto* out = reinterpret_cast<uint8_t*>(state_->converted.data());
                // Null input drains what the resampler held back. If the device has closed,
                // outChannels is 0 and this is skipped.
                const int made = swr_convert(state_->resampler, &out, room, nullptr, 0);
                std::lock_guard lock(output_->mutex);
                if (made > 0 && !state_->stopped && !state_->done)
                    state_->queued.insert(state_->queued.end(), state_->converted.begin(),
                                          state_->converted.begin() + static_cast<ptrdiff_t>(made) * outChannels);
            }
        }
    }
    std::lock_guard lock(output_->mutex);
    state_->finished = true;
    // With samples still queued, mix sets `done` once they have played; a stream with nothing
    // left, or with no device, ends here.
    if (!output_->device || state_->readAt == state_->queued.size()) state_->done = true;
}

void AudioStream::setPaused(bool paused) {
    std::lock_guard lock(output_->mutex);
    state_->paused = paused;
}

void AudioStream::stop() {
    std::lock_guard lock(output_->mutex);
    state_->stopped = true;
    state_->queued.clear();
    // Goes back together with the queue, so that readAt never exceeds its size.
    state_->readAt = 0;
}

bool AudioStream::isDone() const {
    std::lock_guard lock(output_->mutex);
    return state_->done || state_->stopped;
}

double AudioStream::playedSeconds() const {
    std::lock_guard lock(output_->mutex);
    // With a device open, playedFrames counts its frames: 24000 at 48000 Hz are 0.5 s, also for a
    // 44100 Hz stream.
    const int rate = output_->rate > 0 ? output_->rate : rate_;
    return static_cast<double>(state_->playedFrames) / rate;
}

}  // namespace media
