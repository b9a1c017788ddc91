// Request addresses and POST bodies as the server client writes them to the console: the values of
// secret parameters never show.
#include <set>
#include <string>

#include "Core/ServerAPIClient.h"
#include "FuzzSupport.h"

using zarv::fuzz::require;

namespace {

const std::set<std::string, std::less<>> kSecrets = {"code",  "password",   "oauth_token", "sinaToken", "sinaUid",
                                                     "token", "cardNumber", "mobile",      "email",     "device"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(zarv::fuzz::text(data, size));
    const std::string shown = zarv::ServerAPIClient::redactedForLog(input);

    // The form part: all of a body, or what follows the '?' of an address.
    const size_t q = input.find('?');
    if (q == std::string::npos && input.find("://") != std::string::npos) return 0;
    const std::string_view form = q == std::string::npos ? std::string_view(shown)
                                                         : std::string_view(shown).substr(shown.find('?') + 1);
    size_t pos = 0;
    while (pos <= form.size()) {
        size_t amp = form.find('&', pos);
        if (amp == std::string_view::npos) amp = form.size();
        const std::string_view pair = form.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        if (eq != std::string_view::npos && kSecrets.count(pair.substr(0, eq)))
            require(pair.substr(eq + 1) == "***", "a secret parameter's value is hidden");
        pos = amp + 1;
    }
    return 0;
}
