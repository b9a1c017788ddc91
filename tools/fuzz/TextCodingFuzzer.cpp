// Server and user text through the app's text helpers: address and HTML coding, trimming, display
// length, links found in text, dates.
#include <string>

#include "Category/StringExtension.h"
#include "FuzzSupport.h"
#include "foundation/Utf16.h"

using zarv::fuzz::require;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // The cast matters because std::tolower is undefined for negative values, which bytes from
    // 0x80 up become where char is signed.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::freshApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zarv::fuzz::text(data, size);
    const bool valid = fnd::Utf16::isValidUtf8(text);

    const std::string encoded = zarv::URLEncoding(text);
    // Taking each byte as unsigned char keeps std::isalnum defined; '%' is allowed because it
    // starts an escape.
    for (unsigned char c : encoded)
        require(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%', "URL encoding leaves only safe characters");
    // Invalid UTF-8 is left out: the next check wants valid text from the decoder for any input,
    // so such bytes could not come back unchanged.
    if (valid) require(zarv::URLDecoding(encoded) == text, "URL decoding undoes URL encoding");
    require(fnd::Utf16::isValidUtf8(zarv::URLDecoding(text)), "URL decoding gives valid text");
    (void)zarv::URLEncode(text);
    (void)zarv::toURL(text);

    const std::string escaped = zarv::escapeHTML(text);
    // '&' is not in the set, since HTML escapes themselves begin with it.
    require(escaped.find_first_of("<>\"") == std::string::npos, "HTML escaping leaves no markup");
    require(zarv::unescapeHTML(escaped) == text, "HTML unescaping undoes HTML escaping");
    (void)zarv::unescapeHTML(text);
    (void)zarv::stringByRemovingHTML(text);

    for (const std::string& url : zarv::allURLs(text)) {
        require(startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"), "a found link is a web address");
        require(text.find(url) != std::string_view::npos, "a found link is part of the text");
    }

    (void)zarv::trim(text);
    (void)zarv::isEmpty(text);
    (void)zarv::unwrap(text);
    require(zarv::charactersOfString(text) >= 0, "a display length is not negative");
    (void)zarv::isEmail(text);
    (void)zarv::date(text);
    (void)zarv::dateFromTimeInterval(text);
    return 0;
}
