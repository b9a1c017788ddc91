#include "media/AVPlayerItem.h"

#include <algorithm>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "media/MoviePlayer.h"
#include "media/VideoDecoder.h"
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
    // Read in place: the answer comes on the next turn, as from a real load.
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    fnd::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->openFile();
    });
}

void AVPlayerItem::fetch() {
    fnd::Files::ensureDirectory(MoviePlayer::cacheFolder());
    client_ = MoviePlayer::videoDownloader();
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    download_ = client_->download(url_, path_, [weak](const net::HttpResult& result) {
        auto self = weak.lock();
        if (!self) return;
        self->download_.reset();
        if (!result.ok()) {
            fnd::Log::warn("video item download failed: " + (result.error ? result.error->description : std::string()));
            self->fail();
            return;
        }
        self->openFile();
    });
}

void AVPlayerItem::openFile() {
    auto decoder = std::make_unique<VideoDecoder>();
    std::string error;
    if (!decoder->open(path_, &error)) {
        fnd::Log::warn("video item cannot be read: " + error);
        // A cached file that holds no video is not used again.
        if (avPlayerItemIsWeb(url_)) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
        fail();
        return;
    }
    std::error_code ec;
    length_ = std::filesystem::file_size(path_, ec);
    complete_ = true;
    duration_ = CMTime::make(decoder->duration(), kTimescale);
    decoder_ = std::move(decoder);
    status_ = StatusReadyToPlay;
    notify(Key::Status);
    notify(Key::LoadedTimeRanges);
    setLikelyToKeepUp(isComplete() || loadedSeconds() - playHead_ >= kKeepUpSeconds);
}

void AVPlayerItem::fail() {
    status_ = StatusFailed;
    notify(Key::Status);
}

double AVPlayerItem::loadedSeconds() const {
    if (status_ != StatusReadyToPlay || length_ == 0) return 0;
    const uint64_t here = heldBytes_ ? std::min(*heldBytes_, length_) : length_;
    return duration_.seconds() * double(here) / double(length_);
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
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    fnd::RunLoop::main().post([weak, key] {
        auto self = weak.lock();
        if (!self) return;
        std::vector<int> ids;
        for (const auto& e : self->observers_) ids.push_back(e.first);
        for (int id : ids) {
            auto it = std::find_if(self->observers_.begin(), self->observers_.end(), [id](const auto& e) { return e.first == id; });
            if (it == self->observers_.end()) continue;
            auto observer = it->second;
            observer(key);
        }
    });
}

}  // namespace media
