/*
 * Keeps a photo library as media files plus a JSON index in one sandbox folder, and serves its
 * assets, albums and pictures from memory. Fetches load the index on demand. Changes go through
 * performChanges, which holds the lock while the caller's block edits the state through a
 * ChangeRequest, writes the index, and then posts the observers' and the caller's notifications to
 * the main loop. Pictures are decoded on request and cached by asset and size.
 */
#include "services/PhotoLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/Timer.h"
#include "foundation/Value.h"
#include "media/VideoDecoder.h"
#include "media/VideoFile.h"
#include "services/MediaAuthorization.h"

namespace svc {

namespace {

constexpr const char* kIndexName = "library.json";
// The two smart albums exist only as these identifiers: their contents are worked out from the
// asset list on each fetch and are not written to the index.
constexpr const char* kCameraRollId = "SMART-0001/L0/040";
constexpr const char* kVideosId = "SMART-0002/L0/040";
constexpr size_t kCacheSize = 64;

struct Album {
    std::string id;
    std::string title;
    // Identifiers, in the order they were added. One without a matching asset is tolerated and
    // skipped when the album is fetched.
    std::vector<std::string> assets;
};

// The pictures made for requests, by asset and size. A small one (a thumbnail) stays, the
// kCacheSize most recent of them; a large one (a photo at full size: 17 MB of pixels at 2250 ×
// 1920) stays only while something else holds it, and is made again when asked for after that.
struct PhotoLibraryPictures {
    // 1,048,576 bytes. At four bytes a pixel, 500 × 500 (1,000,000 bytes) counts as small, while
    // 512 × 512 reaches the limit exactly and counts as large.
    static constexpr size_t kKeptBytes = size_t{1} << 20;
    std::list<std::pair<std::string, ui::ImagePtr>> recent;  // most recent first
    std::map<std::string, std::weak_ptr<ui::Image>> large;

    ui::ImagePtr find(const std::string& key) {
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (it->first != key) continue;
            // splice moves the node without copying it, so a hit becomes the most recent entry and
            // is the last to be dropped.
            recent.splice(recent.begin(), recent, it);
            return recent.front().second;
        }
        if (auto it = large.find(key); it != large.end()) {
            if (auto picture = it->second.lock()) return picture;
            // The picture has been released by its last holder; removing the entry makes this a
            // plain miss, and the caller decodes it again.
            large.erase(it);
        }
        return nullptr;
    }
    void keep(const std::string& key, const ui::ImagePtr& picture) {
        if (picture->rgba().size() < kKeptBytes) {
            recent.emplace_front(key, picture);
            if (recent.size() > kCacheSize) recent.pop_back();
            return;
        }
        // Dead entries are swept whenever a large picture is added, so the map does not grow with
        // keys whose pictures are gone.
        std::erase_if(large, [](const auto& entry) { return entry.second.expired(); });
        large[key] = picture;
    }
    void clear() {
        recent.clear();
        large.clear();
    }
};

struct PhotoLibraryState {
    // Recursive: a change block may fetch while its change holds the lock.
    std::recursive_mutex mutex;
    std::filesystem::path loadedFrom;  // the folder the index below was read from
    bool loaded = false;
    // One counter numbers both assets and albums. It is stored in the index, so numbers of deleted
    // items are not handed out again after a reload.
    int64_t nextNumber = 1;
    std::vector<PhotoAssetPtr> assets;  // creation order
    std::vector<Album> albums;          // user albums, creation order
    std::string changeFailure;
    // Observers (main thread only).
    std::map<int, std::function<void()>> observers;
    // The reset hook leaves this counter running, so an observer id from before a reset cannot
    // remove an observer added after it.
    int nextObserver = 1;
    PhotoLibraryPictures cache;
    int64_t decodes = 0;
};

PhotoLibraryState& photoLibraryState() {
    static PhotoLibraryState* s = [] {
        auto* created = new PhotoLibraryState;
        // Fields are cleared one by one because the mutex, held here, cannot be assigned. With
        // loaded false, the next access reads the index afresh.
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->loadedFrom.clear();
            created->loaded = false;
            created->nextNumber = 1;
            created->assets.clear();
            created->albums.clear();
            created->changeFailure.clear();
            created->observers.clear();
            created->cache.clear();
            created->decodes = 0;
        });
        return created;
    }();
    return *s;
}

// NotDetermined counts as allowed; only an explicit Denied or Restricted closes the library.
bool accessAllowed() {
    const auto access = MediaAuthorization::status(MediaAuthorization::Medium::PhotoLibrary);
    return access != MediaAuthorization::Denied && access != MediaAuthorization::Restricted;
}

// Reads the index of the sandbox's library unless it is loaded already. Lock held.
void ensureLoaded(PhotoLibraryState& s) {
    const auto dir = PhotoLibrary::folder();
    // The folder is compared as well as the flag, so when the sandbox home changes the library of
    // the new home is loaded.
    if (s.loaded && s.loadedFrom == dir) return;
    // Set before reading, so a missing index stands for an empty library and is not looked for
    // again on each call.
    s.loaded = true;
    s.loadedFrom = dir;
    s.assets.clear();
    s.albums.clear();
    // The cache is keyed by identifier, and another folder may use the same identifiers for
    // different pictures.
    s.cache.clear();
    s.nextNumber = 1;
    const auto text = fnd::Files::readFile(dir / kIndexName);
    if (!text) return;
    const auto index = fnd::Value::fromJSON(*text);
    // A stored 0 or negative number is raised to 1, the first number handed out.
    s.nextNumber = std::max<int64_t>(1, index.get("next").intValue());
    for (const auto& a : index.get("assets").items()) {
        auto asset = std::make_shared<PhotoAsset>();
        asset->localIdentifier = a.get("id").stringValue();
        asset->mediaType = static_cast<int>(a.get("type").intValue());
        asset->pixelWidth = static_cast<int>(a.get("w").intValue());
        asset->pixelHeight = static_cast<int>(a.get("h").intValue());
        asset->creationDate = a.get("created").intValue();
        asset->modificationDate = a.get("modified").intValue();
        asset->duration = a.get("duration").doubleValue();
        asset->fileName = a.get("file").stringValue();
        // Entries without an identifier, or with a file name that cannot be joined to the folder,
        // are left out of memory and so disappear from the index at its next write.
        if (asset->localIdentifier.empty() || !fnd::Files::safeJoinName(dir, asset->fileName)) continue;
        s.assets.push_back(std::move(asset));
    }
    for (const auto& a : index.get("albums").items()) {
        Album album{a.get("id").stringValue(), a.get("title").stringValue(), {}};
        for (const auto& id : a.get("assets").items()) album.assets.push_back(id.stringValue());
        if (!album.id.empty()) s.albums.push_back(std::move(album));
    }
}

// Writes the whole index anew. The key names must match those read in ensureLoaded, and the target
// is loadedFrom, the folder the state came from, so ensureLoaded has to run first.
bool writeIndex(const PhotoLibraryState& s) {
    auto assets = fnd::Value::array();
    for (const auto& a : s.assets) {
        assets.append(fnd::Value::dict({{"id", a->localIdentifier},
                                        {"type", a->mediaType},
                                        {"w", a->pixelWidth},
                                        {"h", a->pixelHeight},
                                        {"created", static_cast<long long>(a->creationDate)},
                                        {"modified", static_cast<long long>(a->modificationDate)},
                                        {"duration", a->duration},
                                        {"file", a->fileName}}));
    }
    auto albums = fnd::Value::array();
    for (const auto& a : s.albums) {
        auto ids = fnd::Value::array();
        for (const auto& id : a.assets) ids.append(id);
        albums.append(fnd::Value::dict({{"id", a.id}, {"title", a.title}, {"assets", ids}}));
    }
    const auto index = fnd::Value::dict(
        {{"next", static_cast<long long>(s.nextNumber)}, {"assets", assets}, {"albums", albums}});
    return fnd::Files::ensureDirectory(s.loadedFrom) &&
           fnd::Files::writeFileAtomically(s.loadedFrom / kIndexName, index.toJSON());
}

PhotoAssetPtr findAsset(const PhotoLibraryState& s, std::string_view id) {
    if (id.empty()) return nullptr;
    for (const auto& a : s.assets)
        if (a->localIdentifier == id) return a;
    return nullptr;
}

// Number 1 of kind "IIII" gives "00000001-IIII-4A5B-9C6D-00009E3779B1/L0/001": the number in hex
// first, then its product with 2654435761, reduced to fit twelve hex digits. AssetsLibrary relies
// on the "/L0/001" ending.
std::string newIdentifier(PhotoLibraryState& s, const char* kind) {
    char id[64];
    std::snprintf(id, sizeof id, "%08llX-%s-4A5B-9C6D-%012llX/L0/001", static_cast<unsigned long long>(s.nextNumber), kind,
                  static_cast<unsigned long long>(s.nextNumber * 2654435761ull % 0xFFFFFFFFFFFFull));
    ++s.nextNumber;
    return id;
}

int64_t nowMs() {
    // Cut to whole seconds before turning into milliseconds: 12.9 s becomes 12000. Assets made
    // within one second therefore share a date.
    return std::chrono::duration_cast<std::chrono::seconds>(fnd::RunLoop::main().wallNow().time_since_epoch()).count() * 1000;
}

// A copy of the picture with its pixels turned to stand upright.
// The first frame of a video file as it is shown, or nullptr.
ui::ImagePtr videoPoster(const std::filesystem::path& file) {
    media::VideoDecoder decoder;
    if (!decoder.open(file)) return nullptr;
    auto frame = decoder.frameAt(0);
    if (!frame) return nullptr;
    const auto info = media::VideoFile::read(file);
    // The decoded frame is as stored, so the rotation comes from the file's own information; if
    // that cannot be read, the frame is used unturned.
    media::Bitmap shown = info && info->rotation ? media::VideoDecoder::rotated(frame->bitmap, info->rotation) : std::move(frame->bitmap);
    return ui::Image::fromRGBA(shown.width, shown.height, std::move(shown.rgba));
}

// Walks the result's pixels and looks up the stored pixel for each. An image already upright is
// returned as the same object, not as a copy.
ui::ImagePtr upright(const ui::ImagePtr& image) {
    using O = ui::ImageOrientation;
    const O o = image->orientation();
    if (o == O::Up) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // These four orientations involve a quarter turn, so width and height trade places in the
    // result.
    const bool swap = o == O::Left || o == O::Right || o == O::LeftMirrored || o == O::RightMirrored;
    const int ow = swap ? h : w, oh = swap ? w : h;
    auto out = std::make_shared<ui::Image>(ow, oh, image->scale());
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            int sx = x, sy = y;
            switch (o) {
                case O::Up: break;
                case O::UpMirrored: sx = w - 1 - x; break;
                case O::Down: sx = w - 1 - x; sy = h - 1 - y; break;
                case O::DownMirrored: sy = h - 1 - y; break;
                // With w = 3 and h = 2 the result is 2 × 3, and its (0, 0) comes from stored (0,
                // 1): the bottom left corner moves to the top left.
                case O::Right: sx = y; sy = h - 1 - x; break;          // shown turned 90° clockwise
                case O::Left: sx = w - 1 - y; sy = x; break;           // shown turned 90° anticlockwise
                case O::RightMirrored: sx = w - 1 - y; sy = h - 1 - x; break;
                case O::LeftMirrored: sx = y; sy = x; break;
            }
            out->setPixel(x, y, image->pixel(sx, sy));
        }
    }
    return out;
}

}  // namespace

std::filesystem::path PhotoLibrary::folder() { return fnd::Sandbox::home() / "PhotoLibrary"; }

// Denied access and an unsupported pair of type and subtype both give an empty list, not an error.
// The collection objects are made anew on each call, so compare them by identifier.
std::vector<PhotoCollectionPtr> PhotoLibrary::fetchAssetCollections(int type, int subtype) {
    std::vector<PhotoCollectionPtr> out;
    if (!accessAllowed()) return out;
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    if (type == kTypeSmartAlbum && subtype == kSubtypeAlbumRegular) {
        out.push_back(std::make_shared<PhotoCollection>(PhotoCollection{kCameraRollId, "相机胶卷", type, subtype}));
        out.push_back(std::make_shared<PhotoCollection>(PhotoCollection{kVideosId, "视频", type, subtype}));
    } else if (type == kTypeAlbum && subtype == kSubtypeUserLibrary) {
        for (const auto& a : s.albums) out.push_back(std::make_shared<PhotoCollection>(PhotoCollection{a.id, a.title, type, subtype}));
    }
    return out;
}

std::vector<PhotoAssetPtr> PhotoLibrary::fetchAssets(const PhotoCollection& album, bool newestModifiedFirst) {
    std::vector<PhotoAssetPtr> out;
    if (!accessAllowed()) return out;
    auto& s = photoLibraryState();
    {
        std::lock_guard lock(s.mutex);
        ensureLoaded(s);
        if (album.localIdentifier == kCameraRollId) {
            out = s.assets;
        } else if (album.localIdentifier == kVideosId) {
            for (const auto& a : s.assets)
                if (a->mediaType == kMediaVideo) out.push_back(a);
        } else {
            for (const auto& a : s.albums) {
                if (a.id != album.localIdentifier) continue;
                for (const auto& id : a.assets)
                    if (auto asset = findAsset(s, id)) out.push_back(asset);
            }
        }
    }
    // Sorting works on the caller's own list, after the lock is released. It is stable, so assets
    // with the same modification date keep their album order.
    if (newestModifiedFirst)
        std::stable_sort(out.begin(), out.end(), [](const PhotoAssetPtr& a, const PhotoAssetPtr& b) {
            return a->modificationDate > b->modificationDate;
        });
    return out;
}

std::vector<PhotoAssetPtr> PhotoLibrary::fetchAssets(const std::vector<std::string>& localIdentifiers) {
    std::vector<PhotoAssetPtr> out;
    if (!accessAllowed()) return out;
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    // Results follow the order of the identifiers asked for. Unknown ones are left out, so the
    // list can be shorter and positions need not correspond.
    for (const auto& id : localIdentifiers)
        if (auto asset = findAsset(s, id)) out.push_back(asset);
    return out;
}

bool PhotoLibrary::canAddContent(const PhotoCollection& album) { return album.type == kTypeAlbum; }

// The file is read during the call, on the calling thread; only the answer waits for the main
// loop. A null asset, denied access or an unreadable file all answer nothing.
void PhotoLibrary::requestImageData(const PhotoAssetPtr& asset, std::function<void(std::optional<std::string>)> handler) {
    std::optional<std::string> bytes;
    if (asset && accessAllowed())
        if (auto file = fnd::Files::safeJoinName(folder(), asset->fileName)) bytes = fnd::Files::readFile(*file);
    fnd::postMain([handler = std::move(handler), bytes = std::move(bytes)]() mutable {
        if (handler) handler(std::move(bytes));
    });
}

// Looks in the cache, otherwise reads the file, turns the picture upright, shrinks it to the
// target and caches it. The lock is taken for the two cache steps only, not during the file
// reading and decoding between them.
ui::ImagePtr PhotoLibrary::imageNow(const PhotoAsset& asset, ui::Size target) {
    auto& s = photoLibraryState();
    char key[512];
    // The size is rounded to whole units, so targets of 99.6 and 100 share one cached picture.
    std::snprintf(key, sizeof key, "%s|%.0fx%.0f", asset.localIdentifier.c_str(), target.width, target.height);
    {
        std::lock_guard lock(s.mutex);
        if (auto picture = s.cache.find(key)) return picture;
    }
    if (asset.mediaType != kMediaImage && asset.mediaType != kMediaVideo) return nullptr;
    auto file = fnd::Files::safeJoinName(folder(), asset.fileName);
    if (!file) return nullptr;
    ui::ImagePtr picture;
    if (asset.mediaType == kMediaVideo) {
        // A video shows its first frame, upright.
        picture = videoPoster(*file);
    } else {
        auto bytes = fnd::Files::readFile(*file);
        if (!bytes) return nullptr;
        // A JPEG shown small is decoded small: the largest shrink that still covers the target,
        // whichever way the picture is turned.
        picture = ui::Image::decodeToCover(*bytes, target);
        if (!picture) return nullptr;
        picture = upright(picture);
    }
    if (!picture) return nullptr;
    // Measured after turning, so that width and height are compared with the target as the picture
    // is shown.
    const double w = picture->pixelWidth(), h = picture->pixelHeight();
    // A target with a zero side means full size. Otherwise the larger ratio decides: 4000 × 3000
    // into 200 × 200 gives max(0.05, 0.0667), so 267 × 200. The cap at 1 leaves a smaller picture
    // as it is.
    if (target.width > 0 && target.height > 0) {
        // Aspect fill: the smallest scale at which the picture covers the target.
        const double factor = std::min(1.0, std::max(target.width / w, target.height / h));
        if (factor < 1) {
            const ui::Size size{std::max(1.0, std::round(w * factor)), std::max(1.0, std::round(h * factor))};
            picture = picture->scaledTo(size, 1);
        }
    }
    std::lock_guard lock(s.mutex);
    // Counts pictures successfully made; cache hits and failures returned earlier.
    ++s.decodes;
    s.cache.keep(key, picture);
    return picture;
}

void PhotoLibrary::requestImage(const PhotoAssetPtr& asset, ui::Size target, std::function<void(ui::ImagePtr)> handler) {
    ui::ImagePtr picture = asset && accessAllowed() ? imageNow(*asset, target) : nullptr;
    fnd::postMain([handler = std::move(handler), picture = std::move(picture)] {
        if (handler) handler(picture);
    });
}

void PhotoLibrary::requestVideo(const PhotoAssetPtr& asset,
                                std::function<void(std::optional<std::filesystem::path>)> handler) {
    std::optional<std::filesystem::path> path;
    if (asset && asset->mediaType == kMediaVideo && accessAllowed())
        if (auto file = fnd::Files::safeJoinName(folder(), asset->fileName); file && std::filesystem::exists(*file)) path = file;
    fnd::postMain([handler = std::move(handler), path = std::move(path)]() mutable {
        if (handler) handler(std::move(path));
    });
}

namespace {

// Lock held. Copies the bytes into the library as a new asset.
std::string addAsset(PhotoLibraryState& s, int type, std::string_view bytes, const char* extension, int w, int h, double duration) {
    // Relies on performChanges having loaded the state, which sets loadedFrom. An empty result
    // from here means that nothing was added to the asset list.
    if (!fnd::Files::ensureDirectory(s.loadedFrom)) return {};
    auto asset = std::make_shared<PhotoAsset>();
    asset->localIdentifier = newIdentifier(s, type == PhotoLibrary::kMediaVideo ? "VVVV" : "IIII");
    char name[48];
    // newIdentifier has already advanced the counter, so minus one gives this asset's own number:
    // the first picture is IMG_0001.JPG.
    std::snprintf(name, sizeof name, "%s_%04lld.%s", type == PhotoLibrary::kMediaVideo ? "VID" : "IMG",
                  static_cast<long long>(s.nextNumber - 1), extension);
    asset->fileName = name;
    // The file is written before the asset is listed, so a failed write adds no entry. The number
    // it took stays used while the state is in memory.
    if (!fnd::Files::writeFileAtomically(s.loadedFrom / name, bytes)) return {};
    asset->mediaType = type;
    asset->pixelWidth = w;
    asset->pixelHeight = h;
    asset->duration = duration;
    asset->creationDate = asset->modificationDate = nowMs();
    // Copied out first, because the pointer is moved into the list on the next line.
    std::string id = asset->localIdentifier;
    s.assets.push_back(std::move(asset));
    return id;
}

std::string addPicture(PhotoLibraryState& s, const std::string& bytes, const char* extension) {
    auto picture = ui::Image::decode(bytes);
    if (!picture) return {};
    // Decoding only proves that the bytes are a picture and supplies its size. The original bytes
    // are stored unchanged, and imageNow turns them upright when it reads them.
    const auto size = upright(picture);  // the size as shown
    return addAsset(s, PhotoLibrary::kMediaImage, bytes, extension, size->pixelWidth(), size->pixelHeight(), 0);
}

}  // namespace

std::string PhotoLibrary::ChangeRequest::createAssetFromImage(const ui::ImagePtr& image) {
    if (!image || image->empty()) return {};
    auto& s = photoLibraryState();
    // The pixels are turned before encoding, so the stored file and the recorded width and height
    // agree.
    const auto bytes = upright(image)->jpegData(0.9);
    auto id = addAsset(s, kMediaImage, bytes, "JPG", upright(image)->pixelWidth(), upright(image)->pixelHeight(), 0);
    // Combined with or, so a later step that fails does not hide an earlier one that worked.
    // performChanges writes the index and notifies observers only when this flag is set.
    changed_ |= !id.empty();
    return id;
}

std::string PhotoLibrary::ChangeRequest::createAssetFromImageFile(const std::filesystem::path& file) {
    auto bytes = fnd::Files::readFile(file);
    if (!bytes) return {};
    const bool png = bytes->rfind("\x89PNG", 0) == 0;
    auto id = addPicture(photoLibraryState(), *bytes, png ? "PNG" : "JPG");
    changed_ |= !id.empty();
    return id;
}

std::string PhotoLibrary::ChangeRequest::createAssetFromImageData(const std::string& bytes) {
    const bool png = bytes.rfind("\x89PNG", 0) == 0;
    // The leading bytes choose only the file extension; addPicture still has to decode the data,
    // and whatever is neither PNG nor GIF is named JPG.
    const bool gif = bytes.rfind("GIF8", 0) == 0;
    auto id = addPicture(photoLibraryState(), bytes, png ? "PNG" : gif ? "GIF" : "JPG");
    changed_ |= !id.empty();
    return id;
}

// With several albums of the same title, the one created first is found.
std::string PhotoLibrary::albumIdentifier(const std::string& title) {
    for (const auto& c : fetchAssetCollections(kTypeAlbum, kSubtypeUserLibrary))
        if (c->localizedTitle == title) return c->localIdentifier;
    return {};
}

namespace {

void saveIntoAlbum(const std::function<std::string(PhotoLibrary::ChangeRequest&)>& create, const std::string& album,
                   PhotoLibrary::SaveCompletion completion) {
    // Filled by the change block before performChanges returns and read by the completion after
    // that, hence the shared storage. The create function is used only within the call, so callers
    // may capture their arguments by reference.
    auto created = std::make_shared<std::string>();
    PhotoLibrary::performChanges(
        [&](PhotoLibrary::ChangeRequest& request) {
            *created = create(request);
            if (created->empty()) return;
            // This fetch takes the lock a second time on the same thread, which works because the
            // mutex is recursive.
            auto albumId = PhotoLibrary::albumIdentifier(album);
            if (albumId.empty()) albumId = request.createAlbum(album);
            request.addAssets(albumId, {*created});
        },
        [created, completion = std::move(completion)](bool ok, const std::string& error) {
            if (!completion) return;
            // Success of the change alone is not enough: a block that created nothing also ends
            // with ok, and is reported as "no picture".
            if (ok && !created->empty()) completion(*created, {});
            else completion({}, !ok && !error.empty() ? error : "no picture");
        });
}

}  // namespace

void PhotoLibrary::saveImageData(const std::string& bytes, const std::string& album, SaveCompletion completion) {
    saveIntoAlbum([&bytes](ChangeRequest& r) { return r.createAssetFromImageData(bytes); }, album, std::move(completion));
}

void PhotoLibrary::saveImage(const ui::ImagePtr& image, const std::string& album, SaveCompletion completion) {
    saveIntoAlbum([&image](ChangeRequest& r) { return r.createAssetFromImage(image); }, album, std::move(completion));
}

std::string PhotoLibrary::ChangeRequest::createAssetFromVideoFile(const std::filesystem::path& file) {
    auto info = media::VideoFile::read(file);
    if (!info) return {};
    auto bytes = fnd::Files::readFile(file);
    if (!bytes) return {};
    // The size as shown: a video recorded upright is stored turned.
    const bool turned = info->rotation == 90 || info->rotation == 270;
    // A 1920 × 1080 recording with a rotation of 90 or 270 is listed as 1080 × 1920.
    auto id = addAsset(photoLibraryState(), kMediaVideo, *bytes, "MOV", turned ? info->height : info->width,
                       turned ? info->width : info->height, info->duration);
    changed_ |= !id.empty();
    return id;
}

std::string PhotoLibrary::ChangeRequest::createAlbum(const std::string& title) {
    auto& s = photoLibraryState();
    char id[48];
    // Takes its number from the counter the assets use: if a first picture takes 1, its new album
    // becomes "ALBUM-000002/L0/040" and the next picture is number 3. Titles are not checked for
    // duplicates here, so callers look for an existing album first.
    std::snprintf(id, sizeof id, "ALBUM-%06lld/L0/040", static_cast<long long>(s.nextNumber++));
    s.albums.push_back({id, title, {}});
    changed_ = true;
    return id;
}

void PhotoLibrary::ChangeRequest::addAssets(const std::string& albumIdentifier, const std::vector<std::string>& assetIdentifiers) {
    auto& s = photoLibraryState();
    for (auto& album : s.albums) {
        if (album.id != albumIdentifier) continue;
        for (const auto& id : assetIdentifiers) {
            // Unknown assets and those already in the album are skipped. If nothing is added the
            // change flag stays as it was, so repeating the call is harmless.
            if (!findAsset(s, id) || std::find(album.assets.begin(), album.assets.end(), id) != album.assets.end()) continue;
            album.assets.push_back(id);
            changed_ = true;
        }
    }
}

void PhotoLibrary::ChangeRequest::deleteAssets(const std::vector<std::string>& assetIdentifiers) {
    auto& s = photoLibraryState();
    for (const auto& id : assetIdentifiers) {
        auto asset = findAsset(s, id);
        if (!asset) continue;
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing; a file that is already
        // gone does not stop its entry from being removed.
        if (auto file = fnd::Files::safeJoinName(s.loadedFrom, asset->fileName)) std::filesystem::remove(*file, ec);
        std::erase(s.assets, asset);
        for (auto& album : s.albums) std::erase(album.assets, id);
        changed_ = true;
    }
    // imageNow looks in the cache before it looks at the file, so without this a deleted asset's
    // picture could still be served.
    s.cache.clear();
}

// Runs the block before returning and posts the completion to the main loop, so the block may
// refer to the caller's locals but the completion must own what it uses.
void PhotoLibrary::performChanges(const std::function<void(ChangeRequest&)>& changes,
                                  std::function<void(bool, const std::string&)> completion) {
    auto& s = photoLibraryState();
    std::string error;
    bool changed = false;
    {
        std::unique_lock lock(s.mutex);
        ensureLoaded(s);
        // A forced failure takes precedence over missing access, and either one keeps the block
        // from running at all.
        if (!s.changeFailure.empty()) error = s.changeFailure;
        else if (!accessAllowed()) error = "access denied";
        if (error.empty()) {
            // Work on a copy, so that a failed write leaves the library as it was.
            const auto assets = s.assets;
            const auto albums = s.albums;
            const auto next = s.nextNumber;
            ChangeRequest request;
            if (changes) changes(request);
            changed = request.changed_;
            // A block that changed nothing skips the write and still counts as success, with an
            // empty error and no notice to observers.
            if (changed && !writeIndex(s)) {
                s.assets = assets;
                s.albums = albums;
                s.nextNumber = next;
                changed = false;
                error = "cannot write the library";
            }
        }
    }
    if (!error.empty()) fnd::Log::warn("photo library change failed: " + error);
    fnd::postMain([completion = std::move(completion), error, changed] {
        // Observers hear of the change before the completion runs, and both run after the lock has
        // been released.
        if (changed) notifyObservers();
        if (completion) completion(error.empty(), error);
    });
}

void PhotoLibrary::notifyObservers() {
    auto& s = photoLibraryState();
    std::vector<int> ids;
    {
        std::lock_guard lock(s.mutex);
        // Only the ids are noted here. Each observer is looked up again just before its turn, and
        // one added during the round waits for the next change.
        for (const auto& [id, observer] : s.observers) ids.push_back(id);
    }
    for (int id : ids) {
        std::function<void()> observer;
        {
            std::lock_guard lock(s.mutex);
            auto it = s.observers.find(id);
            if (it == s.observers.end()) continue;  // removed by an earlier observer
            // The function is copied so that an observer can remove itself while it is running.
            observer = it->second;
        }
        observer();
    }
}

int PhotoLibrary::addChangeObserver(std::function<void()> observer) {
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and are not reused, so 0 is free for callers to mean "no observer".
    const int id = s.nextObserver++;
    s.observers.emplace(id, std::move(observer));
    return id;
}

void PhotoLibrary::removeChangeObserver(int id) {
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    s.observers.erase(id);
}

void PhotoLibrary::setChangeFailure(const std::string& error) {
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    // Stays in force for every following change until it is set to an empty string.
    s.changeFailure = error;
}

void PhotoLibrary::purgeImageCache() {
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    // Pictures held elsewhere stay alive, but their entries are gone, so the next request decodes
    // even those again.
    s.cache.clear();
}

int64_t PhotoLibrary::imageDecodeCount() {
    auto& s = photoLibraryState();
    std::lock_guard lock(s.mutex);
    return s.decodes;
}

}  // namespace svc
