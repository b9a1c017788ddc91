#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Category/VOZedorEmotion.h"
#include "Category/VOZedorLabel.h"
#include "foundation/Value.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace zarv {

// Helpers around server media: picture addresses, hashes, small readings of addresses, the store
// link and the cache of the downloaded splash picture. Class methods only.
class VOZedor : public VOZedorLabel, public VOZedorEmotion {
public:
    // The user default that names the verified splash picture in the splash folder.
    static constexpr const char* kFlashImagePathStr = "FlashImagePathStr";

    // Absolute http and https addresses stay as they are; a relative reference gets the media base
    // address ("http://" + the media host + "/videos/") in front; nil and null give "".
    static std::string checkURLStrWhit(const fnd::Value& text);
    static std::string URLWithString(const fnd::Value& text) { return checkURLStrWhit(text); }
    // The media base address of the bundle's settings.
    static std::string mediaBaseAddress();

    // 40 lower-case hex digits.
    static std::string sha1(std::string_view bytes);
    // 32 lower-case hex digits of the UTF-8 bytes; "" for anything but a non-empty string.
    static std::string md5HexDigest(const fnd::Value& text);

    // Refreshes the splash cache for the picture at address whose bytes must have the SHA-1
    // expected. The file is named after the expected hash and a known picture extension; the user
    // default names it only once the bytes on disk match the hash. "clear" removes the default.
    static void saveFlashScreenForPath(const fnd::Value& address, const fnd::Value& expectedSHA1);

    // Pictures. A missing picture gives no picture (or no data).
    // The picture for sending: wider than kSendWidth points it is redrawn kSendWidth points wide (scale 1).
    static constexpr double kSendWidth = 900;
    static ui::ImagePtr imageFromSendWhitImage(const ui::ImagePtr& image);
    // JPEG data for a share thumbnail: the picture halved, at quality 0.9, then 0.8 … 0.1 until it
    // fits the byte limit (the last try is answered even when it is still too long).
    static std::optional<std::string> shareWXThumbImage(const ui::ImagePtr& image, int64_t limit = 32000);
    // The picture redrawn at half its width and height (scale 1).
    static ui::ImagePtr imageWithImageSimple(const ui::ImagePtr& image);
    // A 10 by 10 point picture of the colour at the screen's scale.
    static ui::ImagePtr colorToImageWhitColor(ui::Color color);
    // The view drawn into a picture of its frame's size (scale 1), cut to rect.
    static ui::ImagePtr convertViewToImageForView(ui::View& view, ui::Rect rect);
    // The picture at three times its size with the mark, of markSize, in the lower-right corner
    // (10 points in from both edges). Nothing for a result above 64 megapixels.
    static ui::ImagePtr addImage(const ui::ImagePtr& image, const ui::ImagePtr& mark, ui::Size markSize);

    // The badge height for a level picture address (the two digits before a four-character
    // extension), at least 15.
    static double levelPicHeightWithPicURL(const fnd::Value& address);
    // The value of the query parameter name in address, or "". The name is matched literally.
    static std::string jiexi(const std::string& name, const fnd::Value& address);
    // Opens the app's page in the store.
    static void goToAppStore();
};

}  // namespace zarv
