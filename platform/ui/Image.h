#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/PixelBuffer.h"

namespace ui {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// How the pixel data is to be shown (a camera picture's EXIF orientation): Up is as stored.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// A picture: straight (not premultiplied) RGBA pixels, 8 bits a channel, and a scale (pixels per
// point). Operations that change the picture answer a new one; a picture that is shared (named
// pictures are) is not changed in place. The pixels are a PixelBuffer, which copies of the picture
// share: a change in place (setPixel, fill, draw, swapRGBA) gives the picture pixels of its own
// (new ones unless nobody else holds its pixels or asked for their id), and whoever drew the old
// ones goes on holding them.
class Image {
public:
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };

    // The most pixels a picture decoded from bytes may have (media::ImageDecoder's limit).
    static constexpr int64_t kMaxPixels = int64_t{64} * 1024 * 1024;

    // A transparent picture of the given pixel size.
    Image(int pixelWidth, int pixelHeight, double scale = 1);
    // A picture of those pixels (straight RGBA, width × height × 4 bytes; anything else gives an
    // empty picture), shown Up.
    Image(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale = 1);

    // A JPEG, PNG or GIF (its first frame) from bytes (media::ImageDecoder); nullptr for any other
    // data, a damaged picture or one too large (more than 64 megapixels), with the reason in error
    // when asked. The pixels are as stored; a JPEG's EXIF orientation becomes the orientation
    // (fixOrientation makes such a picture upright), any other picture is Up.
    static ImagePtr decode(std::string_view bytes, double scale = 1, std::string* error = nullptr);
    // The same for a picture shown at most `pixels` in size (either way round): a JPEG is decoded
    // at the smallest scale that still covers it (media::ImageDecoder::decodeToCover). A picture
    // of more than maxPixels (as its header says) is refused before any pixel is decoded.
    static ImagePtr decodeToCover(std::string_view bytes, Size pixels, std::string* error = nullptr,
                                  int64_t maxPixels = kMaxPixels);
    // A picture file (a path, or a std::filesystem::path); "@2x"/"@3x" at the end of the file's
    // stem give the scale.
    static ImagePtr fromFile(const std::string& path, std::string* error = nullptr);
    // A picture of the app's resources: tries name@2x, name, name@3x with .png, then .jpg (or only
    // the extension the name carries). nullptr when there is none. Pictures are kept after the
    // first load: for good under 1 MB of pixels, a larger one while anything holds it.
    static ImagePtr named(const std::string& name);
    // Reads those pictures of the resources into what named() keeps, on a thread of their own,
    // for a page that shows one later: its first frame then does not decode it. Only pictures
    // kept for good (under 1 MB of pixels) stay.
    static void prepareNamed(std::vector<std::string> names);
    static void clearNamedCache();
    // For screenshots made without the artwork (the simulator): named() then answers an empty
    // picture carrying the requested name for a missing name, which the renderer shows as a
    // labelled box. Off by default, so app code sees "no picture" as on the phone.
    static void setPlaceholdersForMissingNames(bool on);
    // A picture from straight RGBA pixels (rows top to bottom, no padding); nullptr when the
    // pixels do not fill width × height.
    static ImagePtr fromRGBA(int pixelWidth, int pixelHeight, std::vector<uint8_t> rgba, double scale = 1);
    // A picture of the given size in points filled with the colour.
    static ImagePtr solid(Color color, Size size, double scale = 1);

    std::string pngData() const;
    // quality 0…1 (clamped; 0 encodes as the lowest quality, 1). Empty for an empty picture.
    std::string jpegData(double quality) const;

    int pixelWidth() const { return pixels_.width(); }
    int pixelHeight() const { return pixels_.height(); }
    double scale() const { return scale_; }
    // The size as shown: width and height exchanged for the Left and Right orientations.
    Size size() const;
    ImageOrientation orientation() const { return orientation_; }
    void setOrientation(ImageOrientation o) { orientation_ = o; }
    bool empty() const { return pixelWidth() == 0 || pixelHeight() == 0; }

    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel p);
    const std::vector<uint8_t>& rgba() const { return pixels_.rgba(); }
    // The pixels, for a renderer that holds them while it makes something of them.
    const PixelBuffer& pixels() const { return pixels_; }
    // Exchanges the pixels with a buffer of the same size (a picture refilled in place, such as a
    // video's frame): rgba gets the old pixels (their memory when nobody else held them, else a
    // copy); false, and nothing changed, for another size.
    bool swapRGBA(std::vector<uint8_t>& rgba);
    // Takes the pixels out, leaving an empty picture: for a renderer that reuses the memory of a
    // picture it made once nobody else holds it (a copy when someone does).
    std::vector<uint8_t> takeRGBA();

    // The name the picture was loaded by (named(), a file name or an address), for placeholders
    // and view dumps.
    const std::string& name() const { return name_; }
    // A number for the pixels the picture shows now (PixelBuffer::id(), 0 for none): no other
    // pixels, nor this picture's before a change in place, had it; a copy of the picture shares
    // it until either changes. A renderer that keeps what it drew compares it to tell whether the
    // pixels changed.
    uint64_t contentId() const { return pixels_.id(); }
    void setName(std::string name) { name_ = std::move(name); }
    // Whether the picture is one of the app's bundle (named()), or made from one (scaled, tinted):
    // an icon, a decoration, a placeholder, rather than a picture the app loaded or was handed.
    bool isFromBundle() const { return fromBundle_; }

    // New pictures.
    ImagePtr scaledTo(Size points, double scale = 0) const;  // scale 0: this picture's scale
    ImagePtr cropped(const Rect& points) const;              // clamped to the picture
    ImagePtr withRoundedCorners(double radius) const;        // radius in points
    ImagePtr filled(Color color) const;                      // same size, every pixel the colour
    ImagePtr tinted(Color color) const;                      // the colour where the picture is opaque
    ImagePtr copy() const;
    // The same pixels shown with another orientation and scale (a quarter turn on screen).
    ImagePtr withOrientation(ImageOrientation orientation, double scale) const;
    // The pixels redrawn as they are shown, orientation Up, same scale: quarter turns and mirrors
    // move whole pixels, nothing is scaled. An Up picture comes back as a copy.
    ImagePtr upright() const;
    // A part of the picture as shown (upright), at full resolution: rect is in pixels of the shown
    // picture, its origin and size rounded to whole pixels and clipped to the picture; only the
    // part's pixels are read, none is scaled. Scale 1, orientation Up; empty when nothing is left.
    ImagePtr uprightCropped(const Rect& pixels) const;

    // A stretchable copy: drawn into a rectangle of another size (ImageView, a button's
    // background), its corners (the cap insets, in points) keep their size, its edges stretch
    // along their length and its middle both ways, as the phone's resizable pictures do.
    ImagePtr resizableImage(EdgeInsets capInsets) const;
    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return capInsets_; }
    struct Part {
        Rect source;  // in the picture's points
        Rect target;
    };
    // Where the parts of a stretchable picture go when it fills rect: up to nine, empty ones left
    // out. Caps shrink together where rect is smaller than both; a picture that is not
    // stretchable is one part, the whole picture over rect.
    std::vector<Part> stretchedParts(const Rect& rect) const;

    // Draws another picture into rect (points) of this one, blending it over (source-over).
    void draw(const Image& other, const Rect& rect);
    void fill(Color color, const Rect& rect);

private:
    static ImagePtr fromDecoded(int width, int height, std::vector<uint8_t> rgba, double scale, int exifOrientation);
    // The bytes to change the pixels through: the picture's own, made so first when they are
    // shared or their id was asked for (the only way this class writes pixels).
    uint8_t* writablePixels();

    PixelBuffer pixels_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::string name_;
    bool fromBundle_ = false;
    bool resizable_ = false;
    EdgeInsets capInsets_{};
};

}  // namespace ui
