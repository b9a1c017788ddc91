#pragma once

#include <optional>
#include <string>

namespace zarv {

class AppEnvironment;

// Start-up of the usage-analytics service: one activation ping with the device's identifiers to
// the service's ad-tracking host, then the service itself with the app's key and channel.
class AnalyticsUtils {
public:
    // Sends the ping (once, reply ignored, through env's ping client) and starts the analytics
    // service.
    static void analyticsStart(AppEnvironment& env);
    // The ping's address: "<host>/ping/<key>/?devicename=…&mac=…&idfa=…&idfv=…", every value
    // percent-escaped, a missing one empty. The host is the bundle's AdTrackingHost, else the API
    // server.
    static std::string pingURL();

    // The MAC address of "en0" as "%02X:%02X:%02X:%02X:%02X:%02X"; nothing when it cannot be read.
    static std::optional<std::string> macString();
    // The advertising identifier; empty without the advertising framework (always, here).
    static std::string idfaString();
    // The vendor identifier.
    static std::string idfvString();
};

}  // namespace zarv
