/*
 * Builds the SASL PLAIN auth element from a stored password and recognises the answer that means
 * success. The password stays in the object, so elements can be built repeatedly, and is cleansed
 * on destruction.
 */
#include "xmpp/PlainAuthentication.h"

#include "foundation/Crypto.h"

namespace xmpp {

PlainAuthentication::PlainAuthentication(std::string password, std::vector<std::pair<std::string, std::string>> extraAttributes)
    : password_(std::move(password)), extraAttributes_(std::move(extraAttributes)) {}

PlainAuthentication::~PlainAuthentication() { fnd::Crypto::cleanse(password_); }

XmlElement PlainAuthentication::authElement(const std::string& authcid) const {
    XmlElement auth("auth", kSaslNamespace);
    auth.setAttribute("mechanism", kMechanism);
    // Setting replaces by name, so an extra called "mechanism" would override the value above.
    for (auto& [name, value] : extraAttributes_) auth.setAttribute(name, value);
    std::string message;
    // Pushed as a character because appending the literal "\0" would add nothing.
    message.push_back('\0');
    message += authcid;
    message.push_back('\0');
    message += password_;
    auth.setText(fnd::Crypto::base64(message));
    fnd::Crypto::cleanse(message);
    return auth;
}

bool PlainAuthentication::isSuccess(const XmlElement& answer) { return answer.name() == "success"; }

}  // namespace xmpp
