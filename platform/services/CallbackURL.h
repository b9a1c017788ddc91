#pragma once

#include <map>
#include <optional>
#include <string>

namespace svc {

// The URLs by which the vendors' apps answer the app: "scheme://host?key=value&…" with
// percent-encoded values. The stand-ins build them, hand them to the app the way the system does
// (the application delegate's URL entry, with the vendor's app as source), and read them back.
class CallbackURL {
public:
    using Params = std::map<std::string, std::string>;

    static std::string build(const std::string& scheme, const std::string& host, const Params& params);

    struct Parts {
        std::string scheme;  // lower case
        std::string host;
        Params params;
    };
    // Nothing for a text without "scheme://".
    static std::optional<Parts> parse(const std::string& url);

    // On a later turn of the main loop, the system opens url in the app as coming from
    // sourceApplication (the vendor's app).
    static void openInApp(const std::string& url, const std::string& sourceApplication);
};

}  // namespace svc
