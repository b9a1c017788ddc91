/*
 * Collects the device's identifiers, puts them into one ping address and starts the analytics
 * service. analyticsStart() sends the ping through the environment's client and goes straight on,
 * so a failed ping does not stop the service from starting.
 */
#include "Core/AnalyticsUtils.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "net/FormEncoding.h"
#include "net/HttpClient.h"
#include "services/Analytics.h"

namespace zarv {

namespace {

constexpr int kReportPolicy = 1;

// Drops every trailing slash, so that appending "/ping/" gives exactly one: "host//" becomes
// "host".
std::string trimSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// The ping's client lives for the process, so the request is not dropped with it.
struct AnalyticsPingClient {
    net::HttpClient client{""};
};

}  // namespace

// Defined here because AnalyticsPingClient is known only in this file; store() makes it on the
// first call.
net::HttpClient& AppEnvironment::analyticsPingClient() { return store<AnalyticsPingClient>()->client; }

std::optional<std::string> AnalyticsUtils::macString() {
    const unsigned index = if_nametoindex("en0");
    if (index == 0) {
        fnd::Log::debug("Error: if_nametoindex error");
        return std::nullopt;
    }
    // Nothing is sent on this socket; ioctl just needs a descriptor to ask about the interface.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        fnd::Log::debug("Error: sysctl, take 1");
        return std::nullopt;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "en0", IFNAMSIZ - 1);
    const bool ok = ioctl(fd, SIOCGIFHWADDR, &request) == 0;
    // Closed before the result is checked, so the failure path does not leak the descriptor.
    close(fd);
    if (!ok) {
        fnd::Log::debug("Error: sysctl, take 2");
        return std::nullopt;
    }
    // Read as unsigned: where char is signed, a byte such as 0xA4 would be sign-extended and print
    // as FFFFFFA4.
    const auto* b = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return std::string(text);
}

std::string AnalyticsUtils::idfaString() { return {}; }

std::string AnalyticsUtils::idfvString() { return fnd::Device::identifierForVendor(); }

std::string AnalyticsUtils::pingURL() {
    std::string host = AppSettings::setting("AdTrackingHost");
    if (host.empty()) host = AppSettings::interfaceServerPath();
    auto esc = [](const std::string& v) { return net::FormEncoding::percentEscape(v); };
    return trimSlash(host) + "/ping/" + esc(AppSettings::setting("AnalyticsAppKey")) +
           "/?devicename=" + esc(fnd::Device::name()) + "&mac=" + esc(macString().value_or("")) +
           "&idfa=" + esc(idfaString()) + "&idfv=" + esc(idfvString());
}

void AnalyticsUtils::analyticsStart(AppEnvironment& env) {
    net::HttpRequest request;
    request.url = pingURL();
    env.analyticsPingClient().send(request, [](const net::HttpResult&) {});
    svc::Analytics::shared().startWithAppkey(AppSettings::setting("AnalyticsAppKey"), kReportPolicy,
                                             AppSettings::productName());
}

}  // namespace zarv
