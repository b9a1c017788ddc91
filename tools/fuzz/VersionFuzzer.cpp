// Version comparison of the update check: the version the server names against the app's own.
#include <string>

#include "Category/StringExtension.h"
#include "FuzzSupport.h"

using zarv::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two versions, split at the first line break.
    const std::string_view input = zarv::fuzz::text(data, size);
    const size_t cut = input.find('\n');
    const std::string_view a = input.substr(0, cut);
    const std::string_view b = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    const bool older = zarv::isOlderVersionThan(a, b);
    const bool newer = zarv::isNewerVersionThan(a, b);
    require(!(older && newer), "a version is not both older and newer than another");
    require(older == zarv::isNewerVersionThan(b, a), "older one way is newer the other way");
    require(newer == zarv::isOlderVersionThan(b, a), "newer one way is older the other way");
    require(!zarv::isOlderVersionThan(a, a) && !zarv::isNewerVersionThan(a, a), "a version equals itself");
    return 0;
}
