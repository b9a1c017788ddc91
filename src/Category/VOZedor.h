#pragma once

#include <string>
#include <string_view>

#include "Category/VOZedorLabel.h"
#include "foundation/Value.h"

namespace zarv {

// Helpers around server media: picture addresses, hashes, small readings of addresses, the store
// link and the cache of the downloaded splash picture. Class methods only.
class VOZedor : public VOZedorLabel {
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

    // The badge height for a level picture address (the two digits before a four-character
    // extension), at least 15.
    static double levelPicHeightWithPicURL(const fnd::Value& address);
    // The value of the query parameter name in address, or "". The name is matched literally.
    static std::string jiexi(const std::string& name, const fnd::Value& address);
    // Opens the app's page in the store.
    static void goToAppStore();
};

}  // namespace zarv
