#include "Core/CacheManager.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/AppEnvironment.h"
#include "Core/PublishRoutes.h"
#include "foundation/AwaitedWork.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/SerialQueue.h"
#include "ui/ImageCache.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

// The cache's background queue: writes run in the order they were asked for.
struct CacheManagerQueue {
    fnd::SerialQueue queue{"zarv.cache"};
};

}  // namespace

// Texts queued for writing and not yet on disk, newest per file, so that a read right after a
// write (a page opened again at once) finds what was saved.
class CachePendingWrites {
public:
    uint64_t put(const fs::path& path, std::string text) {
        std::lock_guard lock(mutex_);
        texts_[path.string()] = {++serial_, std::move(text)};
        return serial_;
    }
    void written(const fs::path& path, uint64_t serial) {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(path.string());
        if (it != texts_.end() && it->second.first == serial) texts_.erase(it);
    }
    std::optional<std::string> find(const fs::path& path) {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(path.string());
        if (it == texts_.end()) return std::nullopt;
        return it->second.second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::pair<uint64_t, std::string>> texts_;
    uint64_t serial_ = 0;
};

// Dropped with the process state once the writes queued on it are done.
fnd::SerialQueue& AppEnvironment::cacheQueue() { return store<CacheManagerQueue>()->queue; }

std::shared_ptr<CachePendingWrites> AppEnvironment::cachePendingWrites() { return store<CachePendingWrites>(); }

namespace {

// The caches are the sandbox's files, asked for by class methods that the shell, the settings page
// and the server client call alike without an environment at hand: the write queue and the texts
// not yet written are the current environment's.
AppEnvironment& cacheEnvironment() { return currentEnvironment(); }

fnd::SerialQueue& ioQueue() { return cacheEnvironment().cacheQueue(); }

fs::path launchRecordPath() {
    auto folder = CacheManager::jsonCacheFolder();
    fnd::Files::ensureDirectory(folder);
    return folder / CacheManager::kLaunchRecordName;
}

std::shared_ptr<CachePendingWrites> pendingWrites() { return cacheEnvironment().cachePendingWrites(); }

std::optional<std::string> readText(const fs::path& path) {
    if (auto text = pendingWrites()->find(path)) return text;
    return fnd::Files::readFile(path);
}

fnd::Value readJsonFile(const fs::path& path) {
    auto bytes = readText(path);
    if (!bytes) return {};
    return fnd::Value::fromJSON(*bytes);
}

void writeLater(fs::path path, fnd::Value object) {
    // Serialise now: the caller may change its containers afterwards.
    std::string text = object.toJSON(true);
    auto pending = pendingWrites();
    const uint64_t serial = pending->put(path, text);
    ioQueue().async([pending, path = std::move(path), text = std::move(text), serial] {
        fnd::Files::ensureDirectory(path.parent_path());
        fnd::Files::writeFileAtomically(path, text);
        pending->written(path, serial);
    });
}

void removeFolder(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

void removeCacheFiles() {
    removeFolder(CacheManager::jsonCacheFolder());
    removeFolder(CacheManager::upLoadFileFolder());
    removeFolder(CacheManager::videoFileFolder());
    removeFolder(CacheManager::flashImageFolder());
    cacheEnvironment().publishRoutes().sendQueuesCleared();
}

void clearImageCache() {
    auto cache = ui::ImageCache::shared();
    cache->clearDisk();
    cache->clearMemory();
}

uint64_t bytesBelow(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return 0;
    uint64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) {
            auto size = it->file_size(fileEc);
            if (!fileEc) total += size;
        }
    }
    return total;
}

}  // namespace

fs::path CacheManager::jsonCacheFolder() { return fnd::Sandbox::caches() / "JsonCache"; }
fs::path CacheManager::upLoadFileFolder() { return fnd::Sandbox::documents() / "UpLoadFile"; }
fs::path CacheManager::videoFileFolder() { return fnd::Sandbox::documents() / "VideoTempFile"; }
fs::path CacheManager::flashImageFolder() { return fnd::Sandbox::home() / "Documents" / "FlashImagePath"; }

fs::path CacheManager::JsonFileCachesPathName(const std::string& identity) {
    auto folder = jsonCacheFolder();
    fnd::Files::ensureDirectory(folder);
    return folder / VOZedor::sha1(identity);
}

fnd::Value CacheManager::jsonCachesLoadFileForURLSting(const std::string& identity) {
    auto bytes = readText(JsonFileCachesPathName(identity));
    if (!bytes) {
        fnd::Log::debug("无缓存文件");
        return {};
    }
    std::string error;
    auto value = fnd::Value::fromJSON(*bytes, &error);
    if (value.isNil()) {
        fnd::Log::warn("缓存读取失败");
        return {};
    }
    return value;
}

void CacheManager::jsonCachesSaveFileForURLString(const std::string& identity, const fnd::Value& object) {
    if (object.isNilOrNull()) return;
    writeLater(JsonFileCachesPathName(identity), object);
}

void CacheManager::afterPendingWrites(std::function<void()> done) {
    ioQueue().async([] {}, [done = std::move(done)] {
        if (done) done();
    });
}

void CacheManager::autoDeleteCache() {
    auto path = launchRecordPath();
    auto record = readJsonFile(path);
    record = record.isDictionary() ? record.mutableCopy() : fnd::Value::dictionary();
    int64_t count = longlongForKey(record, kOpenAPPCountKey);
    record.set(kOpenAPPCountKey, count + 1);
    fnd::Files::writeFileAtomically(path, record.toJSON(true));

    if (count >= 3) {
        deleteCache();
        record.set(kOpenAPPCountKey, 0);
        writeLater(launchRecordPath(), record);
    }
    fnd::afterMain(std::chrono::seconds(kShortLaunchSeconds), [] {
        writeLater(launchRecordPath(), fnd::Value::dict({{kOpenAPPCountKey, 0}}));
    });
}

void CacheManager::deleteCache() {
    // On the cache's queue, so that no write queued earlier brings a page back afterwards.
    ioQueue().sync(removeCacheFiles);
    // The image cache lives on the main thread.
    if (fnd::RunLoop::isMainThread())
        clearImageCache();
    else
        fnd::postMain(clearImageCache);
}

void CacheManager::deleteCache(std::function<void()> start, std::function<void()> complete) {
    auto loop = fnd::RunLoop::mainPtr();
    ioQueue().async([loop, start = std::move(start), complete = std::move(complete)] {
        if (start) loop->post(start);
        removeCacheFiles();
        loop->post([complete] {
            clearImageCache();
            if (complete) complete();
        });
    });
}

void CacheManager::loadCache(std::function<void()> start, std::function<void(float)> complete) {
    auto imageFolder = ui::ImageCache::shared()->directory();
    auto jsonFolder = jsonCacheFolder();
    auto loop = fnd::RunLoop::mainPtr();
    // The main loop awaits the measurement until its answer has run (a settling simulator, a test).
    auto busy = std::make_shared<fnd::AwaitedWork>(loop, fnd::AwaitedWork::Kind::Computation);
    ioQueue().async([loop, busy, imageFolder, jsonFolder, start = std::move(start), complete = std::move(complete)] {
        if (start) loop->post(start);
        float size = folderSizeAtPath(jsonFolder) + static_cast<float>(bytesBelow(imageFolder)) / 1048576.0f;
        loop->post([busy, complete, size] {
            if (complete) complete(size);
        });
    });
}

float CacheManager::folderSizeAtPath(const fs::path& path) {
    return static_cast<float>(static_cast<double>(bytesBelow(path)) / 1048576.0);
}

int64_t CacheManager::fileSizeAtPath(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

}  // namespace zarv
