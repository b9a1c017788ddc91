/*
 * Turns text or separate parts into an address whose parts are all in prepared form. Parsing only
 * splits; making prepares the three parts through one shared helper and yields an address only if
 * all of them pass. The strings built from an address rely on an empty node or resource meaning
 * that it is absent.
 */
#include "xmpp/Jid.h"

#include <stringprep.h>

#include <vector>

namespace xmpp {

namespace {

constexpr size_t kMaxPart = 1023;

std::optional<std::string> prepare(std::string_view in, const Stringprep_profile* profile, bool allowEmpty) {
    if (in.empty()) return allowEmpty ? std::optional<std::string>(std::string()) : std::nullopt;
    if (in.size() > kMaxPart) return std::nullopt;
    // Preparing may grow the text (case folding); the result must still fit a part.
    std::vector<char> buffer(kMaxPart + 1, '\0');
    std::copy(in.begin(), in.end(), buffer.begin());
    // The profile rewrites the buffer in place, and its size is the bound: a result that does not
    // fit with its ending NUL is an error.
    if (stringprep(buffer.data(), buffer.size(), Stringprep_profile_flags(0), profile) != STRINGPREP_OK) return std::nullopt;
    std::string out(buffer.data());
    // Preparing can also remove characters, so input that was not empty may end up empty here.
    if (out.empty() && !allowEmpty) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> Jid::nodeprep(std::string_view node) { return prepare(node, stringprep_xmpp_nodeprep, true); }

std::optional<std::string> Jid::nameprep(std::string_view domain) {
    // One root dot is dropped, so "example.org." equals "example.org"; "." alone becomes empty and
    // is refused.
    if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
    return prepare(domain, stringprep_nameprep, false);
}

std::optional<std::string> Jid::resourceprep(std::string_view resource) {
    return prepare(resource, stringprep_xmpp_resourceprep, true);
}

std::optional<Jid> Jid::make(std::string_view node, std::string_view domain, std::string_view resource) {
    auto n = nodeprep(node);
    auto d = nameprep(domain);
    auto r = resourceprep(resource);
    if (!n || !d || !r) return std::nullopt;
    Jid jid;
    jid.node_ = std::move(*n);
    jid.domain_ = std::move(*d);
    jid.resource_ = std::move(*r);
    return jid;
}

std::optional<Jid> Jid::parse(std::string_view text) {
    std::string_view rest = text;
    std::string_view resource;
    // The resource is cut off at the first slash before "@" is looked for, since it may hold both
    // characters: "a.example/x@y/z" gives domain "a.example" and resource "x@y/z".
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        resource = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        // A separator with nothing after it is refused, whereas make() takes an empty resource as
        // none.
        if (resource.empty()) return std::nullopt;
    }
    std::string_view node;
    if (auto at = rest.find('@'); at != std::string_view::npos) {
        node = rest.substr(0, at);
        rest = rest.substr(at + 1);
        if (node.empty()) return std::nullopt;
    }
    return make(node, rest, resource);
}

std::string Jid::bare() const { return node_.empty() ? domain_ : node_ + "@" + domain_; }

std::string Jid::full() const { return resource_.empty() ? bare() : bare() + "/" + resource_; }

Jid Jid::bareJid() const {
    Jid jid = *this;
    jid.resource_.clear();
    return jid;
}

}  // namespace xmpp
