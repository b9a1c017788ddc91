#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xmpp {

// Finds the servers of a domain by its DNS SRV record ("_xmpp-client._tcp.<domain>"). The system
// resolver asks libresolv on a worker thread; tests put a fake in its place on the stream.
class SrvResolver {
public:
    struct Target {
        std::string host;
        uint16_t port = 0;
        uint16_t priority = 0;
        uint16_t weight = 0;
    };
    // Targets in the order to try them (priority, then the larger weight first); empty when the
    // record is missing or says the service is not offered. Called on the main run loop.
    using Completion = std::function<void(std::vector<Target>)>;

    virtual ~SrvResolver() = default;
    virtual void resolve(const std::string& serviceName, Completion completion) = 0;

    static std::shared_ptr<SrvResolver> system();
    // Sorts targets into the order to try them.
    static void order(std::vector<Target>& targets);
};

}  // namespace xmpp
