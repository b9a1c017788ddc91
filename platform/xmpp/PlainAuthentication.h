#pragma once

#include <string>
#include <utility>
#include <vector>

#include "xmpp/XmlElement.h"

namespace xmpp {

// SASL PLAIN (RFC 4616) with an empty authorisation identity. Our chat server also reads extra
// attributes of the <auth> element, which the caller supplies in order after mechanism.
class PlainAuthentication {
public:
    PlainAuthentication(std::string password, std::vector<std::pair<std::string, std::string>> extraAttributes = {});
    ~PlainAuthentication();
    PlainAuthentication(PlainAuthentication&&) noexcept = default;
    PlainAuthentication& operator=(PlainAuthentication&&) noexcept = default;

    static constexpr const char* kMechanism = "PLAIN";
    static constexpr const char* kSaslNamespace = "urn:ietf:params:xml:ns:xmpp-sasl";

    // <auth xmlns=… mechanism='PLAIN' …extra>Base64(NUL authcid NUL password)</auth>
    XmlElement authElement(const std::string& authcid) const;
    // The server's answer: success only for <success/>.
    static bool isSuccess(const XmlElement& answer);

private:
    std::string password_;
    std::vector<std::pair<std::string, std::string>> extraAttributes_;
};

}  // namespace xmpp
