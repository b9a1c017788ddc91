#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xmpp {

// An XMPP address, node@domain/resource, each part prepared with its stringprep profile (libidn:
// Nodeprep, Nameprep, Resourceprep), so that two spellings of one address compare equal.
class Jid {
public:
    // Nothing when a part fails its profile, is too long (1023 bytes) or the domain is empty.
    static std::optional<Jid> parse(std::string_view text);
    static std::optional<Jid> make(std::string_view node, std::string_view domain, std::string_view resource = {});

    static std::optional<std::string> nodeprep(std::string_view node);
    static std::optional<std::string> nameprep(std::string_view domain);
    static std::optional<std::string> resourceprep(std::string_view resource);

    const std::string& node() const { return node_; }
    const std::string& domain() const { return domain_; }
    const std::string& resource() const { return resource_; }
    std::string bare() const;
    std::string full() const;
    Jid bareJid() const;

    bool operator==(const Jid&) const = default;

private:
    std::string node_;
    std::string domain_;
    std::string resource_;
};

}  // namespace xmpp
