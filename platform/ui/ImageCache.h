#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Image.h"
#include "ui/ImageLoadPriority.h"

namespace fnd {
class SerialQueue;
}

namespace ui {

// Pictures by address: a memory cache, a disk cache (one file per address, named by the SHA-1 of
// the address, so nothing of the address reaches a path) and a pluggable loader that fetches the
// bytes. The app plugs its HTTP loader in at launch; until then file:// addresses are read from
// disk. Main thread only; completions always come later, on the main run loop.
//
// loadImage reads the disk cache and decodes pictures on a worker thread of its own (at a lower
// priority than the main thread): a picture from a stranger never holds the main thread. Pictures
// whose header claims more than kMaxPicturePixels are refused before any pixel is decoded ("picture
// too large"), and one longer than kMaxPictureSide is reduced to that before it is kept.
//
// At most kMaxConcurrentLoads fetches run at once; the others wait, the higher priority first and
// in the order asked within a priority (a list of low-priority pictures thus gives way to the
// pictures a page needs now).
class ImageCache : public std::enable_shared_from_this<ImageCache> {
public:
    // bytes on success, or an error text.
    using LoaderCompletion = std::function<void(std::optional<std::string> bytes, const std::string& error)>;
    // Bytes received so far and bytes expected (kUnknownSize when the loader does not say).
    using Progress = std::function<void(int64_t received, int64_t expected)>;
    // Fetches an address; may call the completion on any thread, once, and before it the progress
    // as the bytes arrive (any thread; a loader that cannot tell never calls it).
    using Loader = std::function<void(const std::string& url, LoaderCompletion completion, Progress progress)>;
    using Completion = std::function<void(ImagePtr image, const std::string& error)>;
    static constexpr int64_t kUnknownSize = -1;
    using Priority = ImageLoadPriority;
    static constexpr size_t kMaxConcurrentLoads = 6;
    // A few KB of PNG can claim 8000 × 8000 (256 MB of pixels): a quarter of the decoder's limit
    // is already four times the largest picture the app shows.
    static constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;
    // The longest side the app shows (a full screen at 3× is 1242 px); more is memory nobody sees.
    static constexpr int kMaxPictureSide = 2048;
    // Bytes from outside as the picture the cache keeps (the limits above), or nullptr with the
    // reason. Thread-safe: the worker's decode.
    static ImagePtr decodePicture(std::string_view bytes, std::string* error = nullptr);
    // The thread every cache reads and decodes its pictures on.
    static fnd::SerialQueue& worker();

    explicit ImageCache(std::filesystem::path directory);

    // The app's cache under Library/Caches/ImageCache of the sandbox (made on first use, dropped
    // when the process state is reset).
    static std::shared_ptr<ImageCache> shared();
    static void setShared(std::shared_ptr<ImageCache> cache);

    // The loader every cache uses (process-wide); nullptr restores the file loader.
    static void setLoader(Loader loader);
    static Loader fileLoader();

    static std::string keyForURL(const std::string& url);
    std::filesystem::path pathForURL(const std::string& url) const;
    const std::filesystem::path& directory() const { return directory_; }

    ImagePtr imageFromMemory(const std::string& url) const;
    // Memory, then disk (a disk hit joins the memory cache); decodes where it is called.
    ImagePtr cachedImage(const std::string& url);
    // Memory, disk, then the loader; concurrent requests for one address share one load and one
    // decode. An empty address, bytes that are not a picture or a picture too large complete with
    // an error.
    void loadImage(const std::string& url, Completion completion);
    // The same, with progress reports on the main loop while the loader fetches the address:
    // (0, kUnknownSize) when the fetch starts, the loader's reports as the bytes arrive, and
    // (n, n) when its n bytes are all there, before the completion. Answers from memory or disk
    // report no progress. A request for an address already waiting raises its priority when its
    // own is higher.
    void loadImage(const std::string& url, Completion completion, Progress progress, Priority priority = Priority::Default);
    // Fetches started and not finished, and fetches waiting for a free place.
    size_t loadsInFlight() const { return inFlight_; }
    size_t loadsWaiting() const { return waiting_.size(); }
    // The picture file's bytes as stored on disk for a loaded address; nothing when the address
    // was never loaded (or its file is gone).
    std::optional<std::string> diskImageData(const std::string& url) const;
    // Puts bytes (already fetched) in both caches, decoding them where it is called; false when
    // they are not a picture (or one too large).
    bool storeImageData(const std::string& url, const std::string& bytes);

    void removeImage(const std::string& url);
    void clearMemory();
    void clearDisk();
    uint64_t diskSize() const;
    // Memory cache limit in bytes of pixels (kDefaultMemoryLimit unless set); the oldest pictures go
    // first.
    void setMemoryLimit(size_t bytes);
    // A few screens of large pictures: what the pages show holds their pictures anyway, and a
    // picture that went is read again from the disk cache.
    static constexpr size_t kDefaultMemoryLimit = size_t{64} << 20;

private:
    // Fetched bytes as the worker hands them back: a picture, or the reason there is none.
    struct Decoded {
        ImagePtr image;
        std::string error;
    };

    void putInMemory(const std::string& url, const ImagePtr& image);
    // Keeps a decoded picture and answers every request for its address.
    void finish(const std::string& url, ImagePtr image, const std::string& error);
    // Reads and decodes the address's disk file on the worker; fetches the address when there is
    // no file (at once) or it is damaged.
    void readFromDisk(const std::string& url, Priority priority);
    // Decodes fetched bytes on the worker, which stores them on disk when they are a picture.
    void decodeFetched(const std::string& url, std::string bytes);
    // Starts the fetch of an address, or puts it in the waiting line when every place is taken.
    void fetch(const std::string& url, Priority priority);
    void startFetch(const std::string& url);
    void startWaitingFetches();
    void reportProgress(const std::string& url, int64_t received, int64_t expected);

    struct Waiting {
        std::string url;
        Priority priority;
        uint64_t order;
    };

    std::filesystem::path directory_;
    std::map<std::string, ImagePtr> memory_;
    std::deque<std::string> order_;
    size_t memoryBytes_ = 0;
    size_t memoryLimit_ = kDefaultMemoryLimit;
    std::map<std::string, std::vector<Completion>> pending_;
    std::map<std::string, std::vector<Progress>> progress_;
    std::vector<Waiting> waiting_;
    // Addresses being read from the disk cache, with the priority their fetch would have.
    std::map<std::string, Priority> reading_;
    uint64_t nextOrder_ = 0;
    size_t inFlight_ = 0;
};

}  // namespace ui
