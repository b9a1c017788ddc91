#pragma once

#include <optional>
#include <string_view>

namespace svc {

// How a vendor's app answers the next request a stand-in hands it (tests and the simulator
// choose). Success is the default.
//   Success    the user agrees; the app opens the caller's callback URL with the result
//   Cancel     the user backs out; the callback URL reports a cancellation
//   Fail       the vendor reports an error through the callback URL
//   NoNetwork  the vendor could not reach its server (QQ tells it apart; the others fail)
//   Refuse     the component refuses the request at once (the send answers false)
//   Silent     the request is taken but no answer ever comes back
enum class VendorAnswer { Success, Cancel, Fail, NoNetwork, Refuse, Silent };

// "success", "cancel", "fail", "nonetwork", "refuse", "silent".
inline std::optional<VendorAnswer> vendorAnswerNamed(std::string_view name) {
    if (name == "success") return VendorAnswer::Success;
    if (name == "cancel") return VendorAnswer::Cancel;
    if (name == "fail") return VendorAnswer::Fail;
    if (name == "nonetwork") return VendorAnswer::NoNetwork;
    if (name == "refuse") return VendorAnswer::Refuse;
    if (name == "silent") return VendorAnswer::Silent;
    return std::nullopt;
}

}  // namespace svc
