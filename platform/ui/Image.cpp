/*
 * Holds a picture as RGBA bytes, four per pixel, with a scale that turns pixels into points and an
 * orientation that says how the stored pixels are to be shown. Bytes and files go through the
 * decoder into fromDecoded, while named finds bundle files and shares the results through one
 * cache guarded by a mutex. The editing methods come in two kinds: most build and return a new
 * picture, while fill, draw, setPixel and swapRGBA change this one. Writers get their pointer from
 * writablePixels, and must do so before touching any bytes.
 */
#include "ui/Image.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/OperationQueue.h"
#include "foundation/ProcessState.h"
#include "media/ImageDecoder.h"
#include "media/ImageEncoder.h"


namespace ui {

namespace {

// scaledTo and draw check sizes against this limit, so it has to move together with the decoder's;
// changing one alone stops the build.
static_assert(Image::kMaxPixels == media::ImageDecoder::kMaxPixels);

// Values outside 0 to 1 are clamped before rounding, so the cast cannot wrap: 0.5 gives 127.5 and
// so 128, and 1.2 gives 255.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Named pictures by path. Icons and the like stay for good; a large picture (a splash screen, a
// page's background: up to 11 MB of pixels) stays only while something shows or holds it, and is
// read again when asked for after that.
struct NamedCache {
    // Compared with the size of the decoded pixels, not of the file: 512 × 512 pixels take exactly
    // this many bytes and already count as large.
    static constexpr size_t kKeptBytes = size_t{1} << 20;
    std::mutex mutex;
    std::map<std::string, ImagePtr> images;
    std::map<std::string, std::weak_ptr<Image>> large;
    // The file each name was found at in a bundle (keyed by the bundle's folder and the name):
    // asked again, a name is not looked for on disk (up to six files tried) before the pictures
    // above are.
    std::map<std::string, std::string> paths;
    // The hook keeps this object's bare address, so a NamedCache has to live as long as the hook
    // can run; the one in namedCache is a static.
    NamedCache() {
        fnd::ProcessState::addResetHook([this] {
            std::lock_guard lock(mutex);
            images.clear();
            large.clear();
            paths.clear();
        });
    }
    // The caller holds the mutex. An entry whose large picture has gone is erased on the way and
    // answered as not found.
    ImagePtr find(const std::string& path) {
        if (auto it = images.find(path); it != images.end()) return it->second;
        if (auto it = large.find(path); it != large.end()) {
            if (auto image = it->second.lock()) return image;
            large.erase(it);
        }
        return nullptr;
    }
    // The caller holds the mutex. For a large picture the map adds no ownership, so the caller's
    // own pointer is what keeps it alive.
    void keep(const std::string& path, const ImagePtr& image) {
        if (image->rgba().size() < kKeptBytes) images[path] = image;
        else large[path] = image;
    }
};

// Made on first use, so it can be set before other statics exist; atomic because named also runs
// on the queue of prepareNamed.
std::atomic<bool>& placeholdersFlag() {
    static std::atomic<bool> on{false};
    return on;
}

bool placeholdersForMissingNames() { return placeholdersFlag(); }

NamedCache& namedCache() {
    static NamedCache cache;
    return cache;
}

}  // namespace

// Negative sizes count as 0 and a scale of 0 or less as 1, so size() never divides by zero. The
// zeroed bytes are transparent black.
Image::Image(int pixelWidth, int pixelHeight, double scale) : scale_(scale > 0 ? scale : 1) {
    const int w = std::max(pixelWidth, 0), h = std::max(pixelHeight, 0);
    pixels_ = PixelBuffer(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0));
}

// Bytes that do not match the size leave the picture empty; fromRGBA answers nullptr for the same
// input.
Image::Image(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale) : scale_(scale > 0 ? scale : 1) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || rgba.size() != static_cast<size_t>(pixelWidth) * pixelHeight * 4) return;
    pixels_ = PixelBuffer(pixelWidth, pixelHeight, std::move(rgba));
}

// In points, as shown: 400 × 200 stored pixels at scale 2 are 200 × 100 upright, but 100 × 200
// when the orientation is a quarter turn.
Size Image::size() const {
    const double w = pixelWidth() / scale_, h = pixelHeight() / scale_;
    switch (orientation_) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return {h, w};
    default:
        return {w, h};
    }
}

// The pixels stay as they are stored in the bytes; the turn found by the decoder is only noted in
// the orientation, and upright() applies it.
ImagePtr Image::decode(std::string_view bytes, double scale, std::string* error) {
    auto decoded = media::ImageDecoder::decode(bytes);
    if (!decoded.bitmap) {
        if (error) *error = decoded.error;
        return nullptr;
    }
    return fromDecoded(decoded.bitmap->width, decoded.bitmap->height, std::move(decoded.bitmap->rgba), scale,
                       decoded.orientation);
}

// Fractions are rounded up so the request is not smaller than asked: a width of 100.2 asks for 101
// pixels. The result has scale 1, so its points are its pixels.
ImagePtr Image::decodeToCover(std::string_view bytes, Size pixels, std::string* error, int64_t maxPixels) {
    auto decoded = media::ImageDecoder::decodeToCover(bytes, static_cast<int>(std::ceil(pixels.width)),
                                                      static_cast<int>(std::ceil(pixels.height)), maxPixels);
    if (!decoded.bitmap) {
        if (error) *error = decoded.error;
        return nullptr;
    }
    return fromDecoded(decoded.bitmap->width, decoded.bitmap->height, std::move(decoded.bitmap->rgba), 1,
                       decoded.orientation);
}

ImagePtr Image::fromRGBA(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale) {
    // Both sides are widened to size_t before multiplying, so a large width times height does not
    // overflow int.
    if (pixelWidth <= 0 || pixelHeight <= 0 || rgba.size() != size_t(pixelWidth) * size_t(pixelHeight) * 4) return nullptr;
    return fromDecoded(pixelWidth, pixelHeight, std::move(rgba), scale, 1);
}

// Takes the byte count on trust, so callers must pass width × height × 4 bytes. The picture starts
// at 0 × 0 to avoid filling a buffer that is replaced at once.
ImagePtr Image::fromDecoded(int width, int height, std::vector<uint8_t> rgba, double scale, int exifOrientation) {
    auto image = std::make_shared<Image>(0, 0, scale);
    image->pixels_ = PixelBuffer(width, height, std::move(rgba));
    // Indexed by the EXIF value, 1 to 8; entry 0 only fills the gap. A value of 6 gives Right, 8
    // gives Left, and one outside the range leaves the orientation untouched.
    static constexpr ImageOrientation kFromExif[] = {
        ImageOrientation::Up,           ImageOrientation::Up,          ImageOrientation::UpMirrored,
        ImageOrientation::Down,         ImageOrientation::DownMirrored, ImageOrientation::LeftMirrored,
        ImageOrientation::Right,        ImageOrientation::RightMirrored, ImageOrientation::Left};
    if (exifOrientation >= 1 && exifOrientation <= 8) image->orientation_ = kFromExif[exifOrientation];
    return image;
}

ImagePtr Image::fromFile(const std::string& file, std::string* error) {
    const std::filesystem::path path(file);
    auto bytes = fnd::Files::readFile(path);
    if (!bytes) {
        if (error) *error = "cannot read " + path.filename().string();
        return nullptr;
    }
    std::string stem = path.stem().string();
    double scale = 1;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) scale = 2;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) scale = 3;
    auto image = decode(*bytes, scale, error);
    if (image) image->setName(path.filename().string());
    return image;
}

void Image::setPlaceholdersForMissingNames(bool on) { placeholdersFlag() = on; }

// Looks in the cache by name, then on disk for the path, then in the cache by path, and decodes
// only when all that finds no picture. The lock is taken for the cache steps alone.
ImagePtr Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string base = name;
    std::vector<std::string> exts{"png", "jpg"};
    auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = name.substr(dot + 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == "png" || ext == "jpg" || ext == "jpeg") {
            base = name.substr(0, dot);
            // The extension keeps the case it was given in, for file systems that tell "PNG" from
            // "png".
            exts = {name.substr(dot + 1)};
        }
    }
    auto bundle = fnd::Bundle::main();
    auto& cache = namedCache();
    const std::string key = bundle.resourcePath().string() + '\n' + name;
    {
        std::lock_guard lock(cache.mutex);
        // A known path whose large picture has been released falls through to the search and is
        // read again.
        if (auto it = cache.paths.find(key); it != cache.paths.end())
            if (auto image = cache.find(it->second)) return image;
    }
    std::string path;
    for (auto& ext : exts) {
        for (const char* suffix : {"@2x", "", "@3x"}) {
            path = bundle.pathForResource(base + suffix, ext);
            if (!path.empty()) break;
        }
        if (!path.empty()) break;
    }
    if (path.empty()) {
        if (!placeholdersForMissingNames()) return nullptr;
        // An empty picture that carries the name. It is not put in the cache, so a file that turns
        // up later is found by the next call.
        auto placeholder = std::make_shared<Image>(0, 0);
        placeholder->setName(name);
        placeholder->fromBundle_ = true;
        return placeholder;
    }
    {
        std::lock_guard lock(cache.mutex);
        cache.paths[key] = path;
        // Two names can lead to one file, such as "icon" and "icon.png". They share one picture,
        // which keeps the name it was first loaded under.
        if (auto image = cache.find(path)) return image;
    }
    // Decoded without the lock, so a slow picture does not block other names. Two threads may
    // decode the same file at once; the later one then replaces the earlier in the cache.
    auto image = fromFile(path);
    if (!image) return nullptr;
    image->setName(name);
    image->fromBundle_ = true;
    std::lock_guard lock(cache.mutex);
    cache.keep(path, image);
    return image;
}

void Image::prepareNamed(std::vector<std::string> names) {
    static const auto queue = fnd::OperationQueue::create("named pictures");
    // The returned pictures are dropped here, so what stays loaded is what the cache itself owns,
    // the ones below kKeptBytes.
    queue->addOperationWithBlock([names = std::move(names)] {
        for (const auto& name : names) named(name);
    });
}

// Pictures still held elsewhere live on, but the next request for their name decodes a new one.
void Image::clearNamedCache() {
    auto& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
    cache.large.clear();
    cache.paths.clear();
}

ImagePtr Image::solid(Color color, Size size, double scale) {
    scale = scale > 0 ? scale : 1;
    // Part pixels are rounded up: 10.2 points at scale 2 are 20.4 and so 21 pixels. Taking off
    // 1e-9 keeps a rounding error just above a whole number from adding a pixel.
    auto image = std::make_shared<Image>(static_cast<int>(std::ceil(size.width * scale - 1e-9)),
                                         static_cast<int>(std::ceil(size.height * scale - 1e-9)), scale);
    // Fills by the picture's own size, not the one asked for: 10.2 points would round to 20 of the
    // 21 columns and leave the last one transparent.
    image->fill(color, {{0, 0}, image->size()});
    return image;
}

std::string Image::pngData() const { return media::ImageEncoder::png(pixelWidth(), pixelHeight(), rgba()); }

std::string Image::jpegData(double quality) const {
    // JPEG has no alpha: transparent parts come out black, as the phone's encoder gives them.
    return media::ImageEncoder::jpeg(pixelWidth(), pixelHeight(), rgba(), static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

Image::Pixel Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * pixelWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Trades buffers of equal length and hands the old one back in rgba, so a caller can reuse it for
// the next frame. On a wrong length nothing changes on either side.
bool Image::swapRGBA(std::vector<uint8_t>& rgba) {
    if (rgba.size() != pixels_.rgba().size()) return false;
    // Read before release, because the buffer is moved from there and the new one needs the same
    // shape.
    const int w = pixelWidth(), h = pixelHeight();
    std::vector<uint8_t> old = std::move(pixels_).release();
    pixels_ = PixelBuffer(w, h, std::move(rgba));
    rgba = std::move(old);
    return true;
}

// Gives the pixels away and puts nothing in their place, unlike swapRGBA, so take the width and
// height first if they are needed.
std::vector<uint8_t> Image::takeRGBA() { return std::move(pixels_).release(); }

// When the buffer offers no writable bytes, its pixels are taken out and wrapped in a new one. A
// pointer read from this picture before the call may then be stale.
uint8_t* Image::writablePixels() {
    if (uint8_t* own = pixels_.writableData()) return own;
    const int w = pixelWidth(), h = pixelHeight();
    pixels_ = PixelBuffer(w, h, std::move(pixels_).release());
    return pixels_.writableData();
}

void Image::setPixel(int x, int y, Pixel px) {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return;
    uint8_t* p = writablePixels() + (static_cast<size_t>(y) * pixelWidth() + x) * 4;
    p[0] = px.r;
    p[1] = px.g;
    p[2] = px.b;
    p[3] = px.a;
}

ImagePtr Image::copy() const { return std::make_shared<Image>(*this); }

// The insets are kept as given, in points; stretchedParts limits them to the picture's size.
ImagePtr Image::resizableImage(EdgeInsets capInsets) const {
    auto out = copy();
    out->resizable_ = true;
    out->capInsets_ = capInsets;
    return out;
}

// Pairs pieces of the picture with pieces of rect, both in points. With caps of 3 and 3, a picture
// 10 wide is cut at 0, 3, 7, 10, and a target 100 wide at 0, 3, 97, 100: the ends keep their size
// and the middle stretches.
std::vector<Image::Part> Image::stretchedParts(const Rect& rect) const {
    const Size from = size();
    if (!resizable_) return {{{{0, 0}, from}, rect}};
    // Column and row edges in the picture and in the rectangle.
    auto sourceEdges = [](double total, double first, double last) {
        first = std::clamp(first, 0.0, total);
        // The first cap has precedence: caps of 8 and 5 in a total of 10 become 8 and 2, so the
        // edges never cross.
        last = std::clamp(last, 0.0, total - first);
        return std::array<double, 4>{0, first, total - last, total};
    };
    auto targetEdges = [](double origin, double total, double first, double last) {
        // A target too small for both caps shrinks them in proportion and leaves no middle: caps
        // of 6 and 3 in 6 become 4 and 2.
        if (first + last > total && first + last > 0) {
            first = total * first / (first + last);
            last = total - first;
        }
        return std::array<double, 4>{origin, origin + first, origin + total - last, origin + total};
    };
    const auto sx = sourceEdges(from.width, capInsets_.left, capInsets_.right);
    const auto sy = sourceEdges(from.height, capInsets_.top, capInsets_.bottom);
    // The caps come from the limited source edges, not from capInsets_, so the ends are drawn at
    // the size they were cut.
    const auto tx = targetEdges(rect.x(), rect.width(), sx[1] - sx[0], sx[3] - sx[2]);
    const auto ty = targetEdges(rect.y(), rect.height(), sy[1] - sy[0], sy[3] - sy[2]);
    std::vector<Part> parts;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect source{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const Rect target{tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]};
            // A cap of 0 or a vanished middle gives pieces without area; they are left out, so the
            // result can hold fewer than nine parts.
            if (!source.isEmpty() && !target.isEmpty()) parts.push_back({source, target});
        }
    }
    return parts;
}

// No pixel moves: only the way the stored bytes are read as a shown picture changes.
ImagePtr Image::withOrientation(ImageOrientation orientation, double scale) const {
    auto out = copy();
    out->orientation_ = orientation;
    out->scale_ = scale > 0 ? scale : 1;
    return out;
}

namespace {

// Where the stored pixel shown at (x, y) of the upright picture is: stored = origin + x·dx + y·dy
// (in pixels of the stored bitmap, w × h).
struct StoredWalk {
    // The xStep pair is the move in the stored bitmap for one pixel to the right in the upright
    // picture, the yStep pair for one pixel down.
    int originX, originY, xStepX, xStepY, yStepX, yStepY;
};

// For Right on a 4 × 3 bitmap, the upright picture is 3 × 4: its top left is stored at (0, 2), a
// step right goes to (0, 1), and its bottom right (2, 3) is stored at (3, 0).
StoredWalk walkFor(ImageOrientation o, int w, int h) {
    switch (o) {
    case ImageOrientation::Up: return {0, 0, 1, 0, 0, 1};
    case ImageOrientation::UpMirrored: return {w - 1, 0, -1, 0, 0, 1};
    case ImageOrientation::Down: return {w - 1, h - 1, -1, 0, 0, -1};
    case ImageOrientation::DownMirrored: return {0, h - 1, 1, 0, 0, -1};
    case ImageOrientation::Left: return {w - 1, 0, 0, 1, -1, 0};
    case ImageOrientation::Right: return {0, h - 1, 0, -1, 1, 0};
    case ImageOrientation::LeftMirrored: return {0, 0, 0, 1, 1, 0};
    case ImageOrientation::RightMirrored: return {w - 1, h - 1, 0, -1, -1, 0};
    }
    return {0, 0, 1, 0, 0, 1};
}

}  // namespace

ImagePtr Image::upright() const {
    const Size shown = size();
    // size() is in points, so multiplying by the scale gives the shown pixel counts back;
    // uprightCropped rounds off any error.
    auto out = uprightCropped({0, 0, shown.width * scale_, shown.height * scale_});
    // uprightCropped makes a nameless picture of scale 1, so these are carried over by hand.
    out->scale_ = scale_;
    out->name_ = name_;
    out->fromBundle_ = fromBundle_;
    return out;
}

// The rectangle is in pixels of the upright picture and is cut to its bounds. Only the pixels of
// the result are visited, so a small crop of a large turned picture stays cheap.
ImagePtr Image::uprightCropped(const Rect& pixels) const {
    const bool turned = orientation_ == ImageOrientation::Left || orientation_ == ImageOrientation::Right ||
                        orientation_ == ImageOrientation::LeftMirrored || orientation_ == ImageOrientation::RightMirrored;
    const int width = pixelWidth(), height = pixelHeight();
    const int shownW = turned ? height : width, shownH = turned ? width : height;
    // The clamp keeps huge values within what llround can return, and leaves room to add an origin
    // and a width below.
    const auto whole = [](double v) { return static_cast<int64_t>(std::llround(std::clamp(v, -1e12, 1e12))); };
    const int64_t rx = whole(pixels.x()), ry = whole(pixels.y());
    const int64_t x0 = std::clamp<int64_t>(rx, 0, shownW), y0 = std::clamp<int64_t>(ry, 0, shownH);
    // The origin and width are rounded apart, so the size does not depend on the origin's
    // fraction: x 10.4 with width 20.4 gives 10 to 30, where rounding the far edge 30.8 would give
    // 21 columns.
    const int64_t x1 = std::clamp<int64_t>(rx + whole(pixels.width()), 0, shownW);
    const int64_t y1 = std::clamp<int64_t>(ry + whole(pixels.height()), 0, shownH);
    const int ow = static_cast<int>(std::max<int64_t>(0, x1 - x0)), oh = static_cast<int>(std::max<int64_t>(0, y1 - y0));
    auto out = std::make_shared<Image>(ow, oh, 1);
    if (out->empty()) return out;
    const uint8_t* src = pixels_.data();
    uint8_t* dst = out->writablePixels();
    const StoredWalk walk = walkFor(orientation_, width, height);
    for (int y = 0; y < oh; ++y) {
        const int64_t uy = y0 + y;
        int64_t sx = walk.originX + x0 * walk.xStepX + uy * walk.yStepX;
        int64_t sy = walk.originY + x0 * walk.xStepY + uy * walk.yStepY;
        uint8_t* row = dst + static_cast<size_t>(y) * ow * 4;
        // Up and DownMirrored keep stored rows in reading order, so a whole row is copied at once;
        // the other orientations go pixel by pixel.
        if (walk.xStepX == 1 && walk.xStepY == 0) {  // a stored row, left to right
            std::copy_n(src + (static_cast<size_t>(sy) * width + sx) * 4, static_cast<size_t>(ow) * 4, row);
            continue;
        }
        // The distance in bytes between neighbours of an upright row. For Right on a bitmap 4 wide
        // it is -16, one stored row up, which is why it and the position are signed.
        const int64_t step = (walk.xStepY * static_cast<int64_t>(width) + walk.xStepX) * 4;
        int64_t at = (sy * width + sx) * 4;
        for (int x = 0; x < ow; ++x, at += step) std::copy_n(src + at, 4, row + static_cast<size_t>(x) * 4);
    }
    return out;
}

// A scale of 0 or less means this picture's own. Each side gets at least one pixel, nullptr means
// the size is above kMaxPixels, and an empty picture gives a transparent one.
ImagePtr Image::scaledTo(Size points, double scale) const {
    if (scale <= 0) scale = scale_;
    int w = std::max(1, static_cast<int>(std::lround(points.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(points.height * scale)));
    if (static_cast<int64_t>(w) * h > kMaxPixels) return nullptr;
    auto out = std::make_shared<Image>(w, h, scale);
    out->name_ = name_;
    out->fromBundle_ = fromBundle_;
    if (empty()) return out;
    // The zeros are row strides, meaning rows without padding; 4 is the number of channels.
    stbir_resize_uint8(pixels_.data(), pixelWidth(), pixelHeight(), 0, out->writablePixels(), w, h, 0, 4);
    return out;
}

// Rounds outwards so that partly covered pixels are kept: at scale 2, x 1.3 and width 2 span
// pixels 2.6 to 6.6 and give columns 2 to 6. The 1e-9 stops rounding errors from adding a column
// or row.
ImagePtr Image::cropped(const Rect& points) const {
    Rect px(points.x() * scale_, points.y() * scale_, points.width() * scale_, points.height() * scale_);
    const int width = pixelWidth(), height = pixelHeight();
    int x0 = std::clamp(static_cast<int>(std::floor(px.minX() + 1e-9)), 0, width);
    int y0 = std::clamp(static_cast<int>(std::floor(px.minY() + 1e-9)), 0, height);
    int x1 = std::clamp(static_cast<int>(std::ceil(px.maxX() - 1e-9)), 0, width);
    int y1 = std::clamp(static_cast<int>(std::ceil(px.maxY() - 1e-9)), 0, height);
    auto out = std::make_shared<Image>(std::max(0, x1 - x0), std::max(0, y1 - y0), scale_);
    out->name_ = name_;
    out->fromBundle_ = fromBundle_;
    // A rectangle beside the picture can span rows without columns (or columns without rows).
    if (out->empty()) return out;
    uint8_t* to = out->writablePixels();
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels_.data() + (static_cast<size_t>(y) * width + x0) * 4, (x1 - x0) * 4,
                    to + static_cast<size_t>(y - y0) * (x1 - x0) * 4);
    return out;
}

ImagePtr Image::withRoundedCorners(double radius) const {
    auto out = copy();
    const int width = pixelWidth(), height = pixelHeight();
    // The radius is in points and is limited to half the shorter side, where the corners meet.
    double r = std::min({radius * scale_, width / 2.0, height / 2.0});
    if (r <= 0) return out;
    uint8_t* pixels = out->writablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double cx = x + 0.5, cy = y + 0.5;
            // The nearest point of the rectangle spanned by the four arc centres. In a corner
            // square that is the arc's centre; elsewhere at least one coordinate stays the pixel's
            // own, which the test below uses.
            double ox = cx < r ? r : cx > width - r ? width - r : cx;
            double oy = cy < r ? r : cy > height - r ? height - r : cy;
            if (ox == cx || oy == cy) continue;  // not in a corner square
            double d = std::hypot(cx - ox, cy - oy);
            // Fades over one pixel across the arc: full up to r - 0.5 from the centre, half at r,
            // nothing from r + 0.5.
            double coverage = std::clamp(r - d + 0.5, 0.0, 1.0);
            uint8_t& a = pixels[(static_cast<size_t>(y) * width + x) * 4 + 3];
            // Multiplied rather than set, so parts that were already transparent stay so: 200 at
            // half coverage becomes 100.
            a = static_cast<uint8_t>(std::lround(a * coverage));
        }
    }
    return out;
}

// Every pixel gets the colour and its alpha, so the old shape is lost; tinted keeps it.
ImagePtr Image::filled(Color color) const {
    auto out = std::make_shared<Image>(pixelWidth(), pixelHeight(), scale_);
    out->name_ = name_;
    out->fromBundle_ = fromBundle_;
    out->fill(color, {0, 0, pixelWidth() / scale_, pixelHeight() / scale_});
    return out;
}

// Replaces the colours but keeps the shape, by scaling each alpha with the colour's: 128 with a
// colour alpha of 0.5 becomes 64.
ImagePtr Image::tinted(Color color) const {
    auto out = copy();
    if (out->empty()) return out;
    uint8_t* pixels = out->writablePixels();
    for (size_t i = 0, n = out->rgba().size(); i < n; i += 4) {
        pixels[i] = byte(color.r);
        pixels[i + 1] = byte(color.g);
        pixels[i + 2] = byte(color.b);
        pixels[i + 3] = static_cast<uint8_t>(std::lround(pixels[i + 3] * std::clamp(color.a, 0.0, 1.0)));
    }
    return out;
}

// Overwrites pixels, alpha included, without blending. Edges are rounded one by one, so rectangles
// that share an edge leave no gap: at scale 2 an edge at 1.3 points is pixel 3 for both.
void Image::fill(Color color, const Rect& rect) {
    const uint8_t p[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    const int width = pixelWidth(), height = pixelHeight();
    int x0 = std::clamp(static_cast<int>(std::lround(rect.minX() * scale_)), 0, width);
    int y0 = std::clamp(static_cast<int>(std::lround(rect.minY() * scale_)), 0, height);
    int x1 = std::clamp(static_cast<int>(std::lround(rect.maxX() * scale_)), 0, width);
    int y1 = std::clamp(static_cast<int>(std::lround(rect.maxY() * scale_)), 0, height);
    if (x1 <= x0 || y1 <= y0) return;
    uint8_t* pixels = writablePixels();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) std::copy_n(p, 4, pixels + (static_cast<size_t>(y) * width + x) * 4);
}

// Stretches the other picture to rect, in this picture's points, and blends it over what is there.
// The size limit applies to the whole stretched picture, even if little of it falls inside.
void Image::draw(const Image& other, const Rect& rect) {
    if (other.empty()) return;
    int dx = static_cast<int>(std::lround(rect.x() * scale_));
    int dy = static_cast<int>(std::lround(rect.y() * scale_));
    int dw = static_cast<int>(std::lround(rect.width() * scale_));
    int dh = static_cast<int>(std::lround(rect.height() * scale_));
    if (dw <= 0 || dh <= 0 || static_cast<int64_t>(dw) * dh > kMaxPixels) return;
    // The source is always a separate buffer, so drawing a picture onto itself does not read
    // pixels already blended.
    std::vector<uint8_t> src(static_cast<size_t>(dw) * dh * 4);
    if (dw == other.pixelWidth() && dh == other.pixelHeight()) src = other.rgba();
    else stbir_resize_uint8(other.pixels_.data(), other.pixelWidth(), other.pixelHeight(), 0, src.data(), dw, dh, 0, 4);
    const int width = pixelWidth(), height = pixelHeight();
    uint8_t* pixels = writablePixels();
    for (int y = 0; y < dh; ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < dw; ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= width) continue;
            const uint8_t* s = &src[(static_cast<size_t>(y) * dw + x) * 4];
            uint8_t* d = pixels + (static_cast<size_t>(ty) * width + tx) * 4;
            double sa = s[3] / 255.0, da = d[3] / 255.0;
            // Colours are stored without their alpha multiplied in, so they are weighted by it and
            // divided by the combined alpha. With both alphas at 0.5 the result is 0.75, and 255
            // over 0 gives 255 × 0.5 / 0.75 = 170.
            double oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                // Where both pixels are fully transparent there is nothing to divide by, and the
                // colour becomes 0.
                double v = oa > 0 ? (s[c] * sa + d[c] * da * (1 - sa)) / oa : 0;
                d[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            }
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

}  // namespace ui
