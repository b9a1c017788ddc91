// The upload host that the all-in-one reply names ("host:port"), checked before a connection.
#include <string>

#include "Core/QAVFileUpLoadOperation.h"
#include "FuzzSupport.h"

using zarv::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string hostPort(zarv::fuzz::text(data, size));
    const auto target = zarv::QAVFileUpLoadOperation::IPAndPort(hostPort);
    // Refusing the text is a valid outcome; the checks below apply only to an accepted target.
    if (!target) return 0;
    const auto& [host, port] = *target;
    require(!host.empty() && port >= 1, "an accepted upload host has a host and a port");
    require(host.find_first_of(":/@?# \r\n") == std::string::npos, "an accepted host is only a host");
    // For "a.b:80" the host must be "a.b". As the host holds no colon, this one is the first in
    // the text.
    require(hostPort.starts_with(host + ":"), "the host is the text before the colon");
    return 0;
}
