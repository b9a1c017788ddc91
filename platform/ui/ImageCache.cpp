/*
 * Answers a request for a picture by address from memory, then the disk cache, then the loader.
 * Requests that miss memory gather in pending_; the first for an address drives readFromDisk,
 * fetch, startFetch and decodeFetched, and finish keeps the picture and calls the waiting
 * completions. The maps and counters have no lock and rely on the main thread, so worker jobs get
 * their own copies of paths and bytes and hand results back through callbacks bound weakly to the
 * cache. The mutex here guards only the process-wide shared cache and loader.
 */
#include "ui/ImageCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "foundation/BindWeak.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/SerialQueue.h"

namespace ui {

namespace {

// The hook is registered once, when globals() first builds its static. After a reset the next
// shared() makes a new cache and currentLoader() falls back to the file loader.
struct Globals {
    std::mutex mutex;
    std::shared_ptr<ImageCache> shared;
    ImageCache::Loader loader;
    Globals() {
        fnd::ProcessState::addResetHook([this] {
            std::lock_guard lock(mutex);
            shared.reset();
            loader = nullptr;
        });
    }
};

Globals& globals() {
    static Globals g;
    return g;
}

// Answers a copy, so the loader runs after the lock is released: one that called setLoader() would
// otherwise wait on a mutex its own thread holds.
ImageCache::Loader currentLoader() {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    return g.loader ? g.loader : ImageCache::fileLoader();
}

// file:// address → path ("file:///a/b.png" and "file:/a/b.png"); percent escapes decoded.
std::optional<std::string> filePath(const std::string& url) {
    std::string rest;
    if (url.rfind("file://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("file:", 0) == 0) rest = url.substr(5);
    else return std::nullopt;
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A percent sign without two hex digits after it is copied as it stands: a%20b becomes "a
        // b", while 100%.png keeps its name. Decoded characters are not looked at again, so %3F
        // puts a question mark in the path where a plain one ends it.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            out += rest[i];
        }
    }
    // File calls of the system end a path at a zero byte, so a decoded %00 would name a different
    // file than the string does.
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

// Four bytes a pixel: 1000 × 500 costs 2,000,000. The cost is worked out again on removal, so
// memoryBytes_ stays right only while a kept picture's pixel count does not change.
size_t costOf(const ImagePtr& image) { return image ? image->rgba().size() : 0; }

// The thread every cache reads and decodes its pictures on (behind the main thread).
struct PictureWorker {
    std::shared_ptr<fnd::SerialQueue> queue = fnd::SerialQueue::behindTheMainThread("pictures");
};

// decodePicture compares the decoder's reason with this text; any other wording is reported as
// "not a picture".
constexpr const char* kTooLarge = "picture too large";

}  // namespace

ImageCache::ImageCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::shared_ptr<ImageCache> ImageCache::shared() {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    if (!g.shared) g.shared = std::make_shared<ImageCache>(fnd::Sandbox::caches() / "ImageCache");
    return g.shared;
}

// nullptr makes the next shared() create the default cache again.
void ImageCache::setShared(std::shared_ptr<ImageCache> cache) {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    g.shared = std::move(cache);
}

void ImageCache::setLoader(Loader loader) {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    g.loader = std::move(loader);
}

// Reads on the calling thread and completes before it returns; startFetch posts the answer to the
// loop, so requesters still get it later. It reports no progress of its own.
ImageCache::Loader ImageCache::fileLoader() {
    return [](const std::string& url, LoaderCompletion completion, Progress) {
        auto path = filePath(url);
        if (!path) {
            completion(std::nullopt, "unsupported address");
            return;
        }
        auto bytes = fnd::Files::readFile(*path);
        if (!bytes) completion(std::nullopt, "file not found");
        else completion(std::move(*bytes), "");
    };
}

std::string ImageCache::keyForURL(const std::string& url) { return fnd::Digest::sha1Hex(url); }

std::filesystem::path ImageCache::pathForURL(const std::string& url) const { return directory_ / keyForURL(url); }

// A hit does not move the address in order_: pictures leave by when they were put in, not by when
// they were last used.
ImagePtr ImageCache::imageFromMemory(const std::string& url) const {
    auto it = memory_.find(url);
    return it == memory_.end() ? nullptr : it->second;
}

fnd::SerialQueue& ImageCache::worker() { return *fnd::ProcessSingleton<PictureWorker>::get()->queue; }

ImagePtr ImageCache::decodePicture(std::string_view bytes, std::string* error) {
    const Size side{static_cast<double>(kMaxPictureSide), static_cast<double>(kMaxPictureSide)};
    std::string reason;
    auto image = Image::decodeToCover(bytes, side, &reason, kMaxPicturePixels);
    if (!image) {
        if (error) *error = reason == kTooLarge ? kTooLarge : "not a picture";
        return nullptr;
    }
    // Covering the square can leave a side longer than the limit. A 4096 × 1024 picture gets f =
    // 0.5 and becomes 2048 × 512.
    const int longest = std::max(image->pixelWidth(), image->pixelHeight());
    if (longest <= kMaxPictureSide) return image;
    const double f = static_cast<double>(kMaxPictureSide) / longest;
    // The lower bound of 1 keeps very thin pictures from vanishing: 10000 × 1 gives f = 0.2048,
    // and the height would round to 0. With scale 1, points are pixels.
    auto reduced = image->scaledTo({std::max(1.0, std::round(image->pixelWidth() * f)),
                                    std::max(1.0, std::round(image->pixelHeight() * f))},
                                   1);
    reduced->setOrientation(image->orientation());
    return reduced;
}

// A miss answers nullptr without starting a fetch, and requests waiting in pending_ are not
// answered from here.
ImagePtr ImageCache::cachedImage(const std::string& url) {
    if (url.empty()) return nullptr;
    if (auto image = imageFromMemory(url)) return image;
    auto path = pathForURL(url);
    auto bytes = fnd::Files::readFile(path);
    if (!bytes) return nullptr;
    auto image = decodePicture(*bytes);
    if (!image) {
        // A damaged cache file: drop it so that the next load fetches the picture again.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    image->setName(url);
    putInMemory(url, image);
    return image;
}

void ImageCache::putInMemory(const std::string& url, const ImagePtr& image) {
    // An address already kept is taken out first, so it stands once in order_, is counted once,
    // and becomes the newest again. memory_, order_ and memoryBytes_ must change together; the
    // erase relies on find succeeding.
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryBytes_ -= costOf(it->second);
        order_.erase(std::find(order_.begin(), order_.end(), url));
        memory_.erase(it);
    }
    memory_[url] = image;
    order_.push_back(url);
    memoryBytes_ += costOf(image);
    // The newest picture stays even when it alone is over the limit. With the default 64 MB, four
    // pictures of 2048 × 2048 (16 MB each) fit exactly and a fifth pushes out the oldest.
    while (memoryBytes_ > memoryLimit_ && order_.size() > 1) {
        auto oldest = order_.front();
        order_.pop_front();
        memoryBytes_ -= costOf(memory_[oldest]);
        memory_.erase(oldest);
    }
}

bool ImageCache::storeImageData(const std::string& url, const std::string& bytes) {
    if (url.empty()) return false;
    auto image = decodePicture(bytes);
    if (!image) return false;
    image->setName(url);
    putInMemory(url, image);
    // The disk gets the bytes as given, not the reduced picture. The result only tells that they
    // decoded, not that the file was written.
    if (fnd::Files::ensureDirectory(directory_)) fnd::Files::writeFileAtomically(pathForURL(url), bytes);
    return true;
}

void ImageCache::loadImage(const std::string& url, Completion completion) { loadImage(url, std::move(completion), {}); }

std::optional<std::string> ImageCache::diskImageData(const std::string& url) const {
    if (url.empty()) return std::nullopt;
    return fnd::Files::readFile(pathForURL(url));
}

void ImageCache::loadImage(const std::string& url, Completion completion, Progress progress, Priority priority) {
    auto loop = fnd::RunLoop::mainPtr();
    // Even a memory hit is posted, so a completion never runs inside the loadImage call that was
    // given it.
    auto later = [loop](std::function<void()> f) { loop->post(std::move(f)); };
    if (url.empty()) {
        later([completion] {
            if (completion) completion(nullptr, "no address");
        });
        return;
    }
    if (auto image = imageFromMemory(url)) {
        later([completion, image] {
            if (completion) completion(image, "");
        });
        return;
    }
    auto& waiting = pending_[url];
    // An empty completion is kept too: the entry in pending_ is what marks the address as under
    // way, from here until finish removes it.
    waiting.push_back(std::move(completion));
    if (progress) progress_[url].push_back(std::move(progress));
    if (waiting.size() > 1) {
        // Under way or waiting already: a more urgent request moves a waiting fetch up.
        for (auto& w : waiting_)
            if (w.url == url && w.priority < priority) w.priority = priority;
        // While the disk is being read the address is not in waiting_ yet, so the raised priority
        // is noted here for the fetch that follows a failed read. Once a fetch has started,
        // priority no longer matters.
        if (auto it = reading_.find(url); it != reading_.end() && it->second < priority) it->second = priority;
        return;
    }
    readFromDisk(url, priority);
}

void ImageCache::readFromDisk(const std::string& url, Priority priority) {
    // Only a file's presence is looked up here: without one the fetch starts at once.
    std::error_code ec;
    if (!std::filesystem::exists(pathForURL(url), ec)) {
        fetch(url, priority);
        return;
    }
    reading_[url] = priority;
    auto read = fnd::bindWeak(this, [url](ImageCache& self, ImagePtr image) {
        auto it = self.reading_.find(url);
        // Looked up now rather than captured at the start, since later requests may have raised it
        // during the read.
        const Priority fetchPriority = it == self.reading_.end() ? Priority::Default : it->second;
        self.reading_.erase(url);
        if (image) self.finish(url, std::move(image), "");
        else self.fetch(url, fetchPriority);
    });
    worker().async(
        [path = pathForURL(url)]() -> ImagePtr {
            auto bytes = fnd::Files::readFile(path);
            // A file that cannot be read is left in place; only one that does not decode is
            // removed. Both answer nullptr, which leads to a fetch.
            if (!bytes) return nullptr;
            auto image = decodePicture(*bytes);
            // A damaged cache file goes, so that the picture is fetched again.
            std::error_code ec;
            if (!image) std::filesystem::remove(path, ec);
            return image;
        },
        std::move(read));
}

void ImageCache::decodeFetched(const std::string& url, std::string bytes) {
    auto decoded = fnd::bindWeak(this, [url](ImageCache& self, Decoded d) { self.finish(url, std::move(d.image), d.error); });
    worker().async(
        [bytes = std::move(bytes), directory = directory_, path = pathForURL(url)] {
            Decoded out;
            out.image = decodePicture(bytes, &out.error);
            // Only bytes that decode are stored, so a bad answer is not found on disk by the next
            // load. The write comes before the result is handed back, and a failed write still
            // delivers the picture.
            if (out.image && fnd::Files::ensureDirectory(directory)) fnd::Files::writeFileAtomically(path, bytes);
            return out;
        },
        std::move(decoded));
}

void ImageCache::fetch(const std::string& url, Priority priority) {
    if (inFlight_ < kMaxConcurrentLoads) {
        startFetch(url);
        return;
    }
    waiting_.push_back({url, priority, nextOrder_++});
}

void ImageCache::startWaitingFetches() {
    while (inFlight_ < kMaxConcurrentLoads && !waiting_.empty()) {
        // The smallest element is the one to run next: higher priority first, then lower order. Of
        // a default request with order 4 and two higher ones with orders 7 and 5, the one with 5
        // starts.
        auto next = std::min_element(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
        });
        // A copy, because erasing the element destroys the address that startFetch needs.
        const std::string url = next->url;
        waiting_.erase(next);
        startFetch(url);
    }
}

void ImageCache::startFetch(const std::string& url) {
    ++inFlight_;
    auto loop = fnd::RunLoop::mainPtr();
    // Reports only while the load is still under way.
    auto report = fnd::bindWeak(this, [url](ImageCache& self, int64_t received, int64_t expected) {
        if (self.pending_.count(url)) self.reportProgress(url, received, expected);
    });
    // Posted before the loader is called, so it is queued ahead of the loader's own reports.
    loop->post([report]() mutable { report(0, kUnknownSize); });
    // The fetch's place is free once the bytes are here; their decode waits for the worker.
    auto arrived = fnd::bindWeak(this, [url](ImageCache& self, std::optional<std::string>& bytes, const std::string& error) {
        // The count is unsigned: going below zero would wrap to a huge number and no fetch would
        // start again.
        if (self.inFlight_ > 0) --self.inFlight_;
        if (bytes) {
            const auto n = static_cast<int64_t>(bytes->size());
            self.reportProgress(url, n, n);
            self.decodeFetched(url, std::move(*bytes));
        } else {
            // A loader's empty error text is replaced, since an empty text is what a success
            // carries.
            self.finish(url, nullptr, error.empty() ? "load failed" : error);
        }
        self.startWaitingFetches();
    });
    auto loader = currentLoader();
    // The loader's answers may wait in the loop's own queue: they hold the loop weakly.
    std::weak_ptr<fnd::RunLoop> weakLoop = loop;
    // The loader may report many times and from any thread, so each posted job takes its own copy
    // of report and touches the cache only on the main loop.
    Progress progress = [report, weakLoop](int64_t received, int64_t expected) {
        if (auto target = weakLoop.lock()) target->post([report = report, received, expected]() mutable { report(received, expected); });
    };
    loader(
        url,
        [arrived, weakLoop](std::optional<std::string> bytes, const std::string& error) {
            auto target = weakLoop.lock();
            if (!target) return;
            target->post([arrived = arrived, bytes = std::move(bytes), error]() mutable { arrived(bytes, error); });
        },
        std::move(progress));
}

void ImageCache::reportProgress(const std::string& url, int64_t received, int64_t expected) {
    auto it = progress_.find(url);
    if (it == progress_.end()) return;
    // A copy: a report may ask for more pictures.
    auto reports = it->second;
    for (auto& p : reports)
        if (p) p(received, expected);
}

void ImageCache::finish(const std::string& url, ImagePtr image, const std::string& error) {
    if (image) {
        image->setName(url);
        putInMemory(url, image);
    }
    auto it = pending_.find(url);
    if (it != pending_.end()) {
        // The list is moved out and its entry erased before any completion runs. A completion may
        // ask for the same address: after a success it finds the picture in memory, after a
        // failure it starts a new load instead of joining a list already being answered.
        auto completions = std::move(it->second);
        pending_.erase(it);
        progress_.erase(url);
        for (auto& c : completions)
            if (c) c(image, error);
    }
}

void ImageCache::removeImage(const std::string& url) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryBytes_ -= costOf(it->second);
        order_.erase(std::find(order_.begin(), order_.end(), url));
        memory_.erase(it);
    }
    // The error code form keeps a file that cannot be removed from throwing.
    std::error_code ec;
    std::filesystem::remove(pathForURL(url), ec);
}

// Drops only the cache's own references; a picture that a page holds lives on.
void ImageCache::clearMemory() {
    memory_.clear();
    order_.clear();
    memoryBytes_ = 0;
}

void ImageCache::clearDisk() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(directory_, ec)) std::filesystem::remove(entry.path(), ec);
}

// Adds up the lengths of the encoded files, a figure unrelated to memoryBytes_, which counts
// decoded pixels.
uint64_t ImageCache::diskSize() const {
    uint64_t total = 0;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(directory_, ec))
        if (entry.is_regular_file(ec)) total += entry.file_size(ec);
    return total;
}

void ImageCache::setMemoryLimit(size_t bytes) {
    memoryLimit_ = bytes;
    // Unlike putInMemory this may drop the last picture too: a limit of 0 empties the cache at
    // once, though the next picture put in stays until another follows.
    while (memoryBytes_ > memoryLimit_ && !order_.empty()) {
        auto oldest = order_.front();
        order_.pop_front();
        memoryBytes_ -= costOf(memory_[oldest]);
        memory_.erase(oldest);
    }
}

}  // namespace ui
