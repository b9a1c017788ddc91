#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// The JSON file cache of first pages, and every way of clearing the app's caches.
//
// A cached first page is kept under an identity the client forms (the request's path and cache
// key, its parameters and the signed-in user); the file name is the SHA-1 of that identity in
// hex, so nothing of a request reaches a path. Files are written to a temporary name and renamed.
// Class methods only.
class CacheManager {
public:
    // The record that counts short-lived launches (kept in the JSON-cache folder).
    static constexpr const char* kLaunchRecordName = "autoDeleteCache";
    static constexpr const char* kOpenAPPCountKey = "openAPPCount";
    static constexpr int kShortLaunchSeconds = 5;

    // Folders.
    static std::filesystem::path jsonCacheFolder();   // Caches/JsonCache
    static std::filesystem::path upLoadFileFolder();  // Documents/UpLoadFile
    static std::filesystem::path videoFileFolder();   // Documents/VideoTempFile
    static std::filesystem::path flashImageFolder();  // Documents/FlashImagePath

    // The cached object of an identity, or nil (a missing or corrupt file is a miss).
    static fnd::Value jsonCachesLoadFileForURLSting(const std::string& identity);
    // Saves the object later on the cache's background queue; nil and null are ignored.
    static void jsonCachesSaveFileForURLString(const std::string& identity, const fnd::Value& object);
    // The file of an identity (creates the folder).
    static std::filesystem::path JsonFileCachesPathName(const std::string& identity);

    // Counts this launch; the fourth launch after three that each ended within 5 s clears every cache.
    static void autoDeleteCache();
    // Clears every cache in the calling thread (the image cache's part runs on the main thread).
    static void deleteCache();
    // Clears on the background queue; start and complete run on the main queue.
    static void deleteCache(std::function<void()> start, std::function<void()> complete);
    // Measures the JSON cache and the image cache (megabytes) on the background queue.
    static void loadCache(std::function<void()> start, std::function<void(float)> complete);

    static float folderSizeAtPath(const std::filesystem::path& path);
    static int64_t fileSizeAtPath(const std::filesystem::path& path);

    // Runs done on the main queue once every write queued before it has finished.
    static void afterPendingWrites(std::function<void()> done);
};

}  // namespace zarv
