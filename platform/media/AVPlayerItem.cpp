#include "media/AVPlayerItem.h"

#include <algorithm>

#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "media/GrowingBuffer.h"
#include "media/MoviePlayer.h"
#include "net/HttpClient.h"

namespace media {

namespace {

constexpr int32_t kTimescale = 600;

bool avPlayerItemIsWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const std::string& url) {
    std::shared_ptr<AVPlayerItem> item(new AVPlayerItem(url));
    item->start();
    return item;
}

AVPlayerItem::AVPlayerItem(std::string url) : url_(std::move(url)), path_(MoviePlayer::pathForURL(url_)) {}

AVPlayerItem::~AVPlayerItem() {
    if (download_) download_->cancel();
}

void AVPlayerItem::start() {
    std::error_code ec;
    if (avPlayerItemIsWeb(url_) && !std::filesystem::is_regular_file(path_, ec)) {
        fetch();
        return;
    }
    // Read in place (the answer comes on a later turn, from the worker).
    length_ = std::filesystem::file_size(path_, ec);
    if (ec) length_ = 0;
    pump_ = FramePump::open(path_, fnd::bindWeak(this, &AVPlayerItem::opened));
}

void AVPlayerItem::fetch() {
    fnd::Files::ensureDirectory(MoviePlayer::cacheFolder());
    client_ = MoviePlayer::videoDownloader();
    bytes_ = std::make_shared<GrowingBuffer>(MoviePlayer::kMaxDownloadBytes);
    // The request goes out first; the worker starts with the first bytes (see FramePump), which go
    // straight to the buffer it reads, off the main thread.
    download_ = MoviePlayer::downloadInto(
        url_, path_, bytes_, fnd::bindWeak(this, [](AVPlayerItem& self, const net::HttpResult& result) { self.downloadEnded(result); }));
    pump_ = FramePump::open(bytes_, fnd::bindWeak(this, &AVPlayerItem::opened));
}

void AVPlayerItem::opened(const FramePump::Info* info, const std::string& error) {
    if (status_ == StatusFailed) return;
    if (!info) {
        fnd::Log::warn("video item cannot be read: " + error);
        if (download_) download_->cancel();
        // A cached file that holds no video is not used again.
        if (avPlayerItemIsWeb(url_)) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
        fail();
        return;
    }
    duration_ = CMTime::make(info->duration, kTimescale);
    presentationWidth_ = info->width;
    presentationHeight_ = info->height;
    status_ = StatusReadyToPlay;
    // What arrives matters from now on; what came before is counted below. Told before, the main
    // loop would wake for every piece of the bytes the worker is opening the file with, and take
    // turns from it on a busy machine.
    if (bytes_) bytes_->setArrivalHandler(fnd::bindWeak(this, &AVPlayerItem::bytesArrived));
    notify(Key::Status);
    notify(Key::LoadedTimeRanges);
    playHeadMoved(playHead_);
}

void AVPlayerItem::bytesArrived() {
    if (status_ != StatusReadyToPlay) return;
    notify(Key::LoadedTimeRanges);
    playHeadMoved(playHead_);
}

void AVPlayerItem::downloadEnded(const net::HttpResult& result) {
    download_.reset();
    if (!result.ok()) {
        // What arrived stays unused: the player fails rather than show a part as the whole.
        bytes_->fail();
        if (status_ == StatusFailed) return;
        fnd::Log::warn("video item download failed: " + (result.error ? result.error->description : std::string()));
        fail();
        return;
    }
    bytes_->finish();
    if (status_ == StatusFailed) {
        // The bytes were found to hold no video before they were all here.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        return;
    }
    bytesArrived();
}

void AVPlayerItem::fail() {
    if (status_ == StatusFailed) return;
    status_ = StatusFailed;
    setLikelyToKeepUp(false);
    notify(Key::Status);
}

std::unique_ptr<PlayerSound> AVPlayerItem::makeSound() const {
    if (bytes_) return std::make_unique<PlayerSound>(bytes_);
    return std::make_unique<PlayerSound>(path_);
}

bool AVPlayerItem::isComplete() const {
    if (heldBytes_) return false;
    return bytes_ ? bytes_->isComplete() : status_ == StatusReadyToPlay;
}

double AVPlayerItem::loadedSeconds() const {
    if (status_ != StatusReadyToPlay) return 0;
    const uint64_t length = bytes_ ? bytes_->expectedLength().value_or(0) : length_;
    if (length == 0) return 0;
    uint64_t here = bytes_ ? bytes_->size() : length_;
    if (heldBytes_) here = std::min(here, *heldBytes_);
    return duration_.seconds() * double(std::min(here, length)) / double(length);
}

std::vector<AVPlayerItem::TimeRange> AVPlayerItem::loadedTimeRanges() const {
    if (status_ != StatusReadyToPlay) return {};
    return {TimeRange{CMTime{0, kTimescale}, CMTime::make(loadedSeconds(), kTimescale)}};
}

void AVPlayerItem::holdBytesForTesting(std::optional<uint64_t> bytes) {
    heldBytes_ = bytes;
    if (status_ != StatusReadyToPlay) return;
    notify(Key::LoadedTimeRanges);
    playHeadMoved(playHead_);
}

void AVPlayerItem::playHeadMoved(double seconds) {
    playHead_ = seconds;
    if (status_ != StatusReadyToPlay) return;
    if (isComplete()) {
        setBufferEmpty(false);
        setLikelyToKeepUp(true);
        return;
    }
    const double ahead = loadedSeconds() - seconds;
    if (ahead <= 0) {
        setLikelyToKeepUp(false);
        setBufferEmpty(true);
    } else if (ahead >= kKeepUpSeconds) {
        setBufferEmpty(false);
        setLikelyToKeepUp(true);
    }
}

void AVPlayerItem::setBufferEmpty(bool v) {
    if (bufferEmpty_ == v) return;
    bufferEmpty_ = v;
    notify(Key::PlaybackBufferEmpty);
}

void AVPlayerItem::setLikelyToKeepUp(bool v) {
    if (likelyToKeepUp_ == v) return;
    likelyToKeepUp_ = v;
    notify(Key::PlaybackLikelyToKeepUp);
}

int AVPlayerItem::addObserver(Observer observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void AVPlayerItem::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& e) { return e.first == id; });
}

void AVPlayerItem::notify(Key key) {
    fnd::RunLoop::main().post(fnd::bindWeak(this, [key](AVPlayerItem& self) {
        std::vector<int> ids;
        for (const auto& e : self.observers_) ids.push_back(e.first);
        for (int id : ids) {
            auto it = std::find_if(self.observers_.begin(), self.observers_.end(), [id](const auto& e) { return e.first == id; });
            if (it == self.observers_.end()) continue;
            auto observer = it->second;
            observer(key);
        }
    }));
}

}  // namespace media
