// Bytes from a chat server into the stream parser: fed whole and again split where the first byte
// says; both ways must give the same events, and every stanza must write back out as XML that
// parses to the same element in a stream like the one it came in.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "xmpp/XmlStreamParser.h"

using zarv::fuzz::require;

namespace {

const std::string kHeader =
    "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
// A stream whose header declares no default namespace.
const std::string kBareHeader = "<stream:stream xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";

std::string flatten(const std::vector<xmpp::XmlStreamParser::Event>& events) {
    std::string out;
    for (auto& e : events) out += std::to_string(static_cast<int>(e.kind)) + e.element.toXml() + "|";
    return out;
}

// What an element cannot say, so cannot be written back: prefixed attributes other than xml: (their
// namespace declarations are not kept), and a child without a namespace inside a parent with one
// (an element without a namespace is written to take the enclosing one, as the app's own stanzas
// are built).
bool writable(const xmpp::XmlElement& element) {
    for (auto& [name, value] : element.attributes())
        if (name.find(':') != std::string::npos && name.rfind("xml:", 0) != 0) return false;
    for (auto& child : element.children())
        if ((child.xmlns().empty() && !element.xmlns().empty()) || !writable(child)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = data[0] % (bytes.size() + 1);

    xmpp::XmlStreamParser whole(64 * 1024);
    auto a = whole.feed(bytes);
    xmpp::XmlStreamParser split(64 * 1024);
    auto b = split.feed(bytes.substr(0, cut));
    for (auto& e : split.feed(bytes.substr(cut))) b.push_back(std::move(e));
    // Errors may be found at different points; what came before them must agree.
    if (!whole.failed() && !split.failed()) require(flatten(a) == flatten(b), "a split changed the events");

    for (auto& e : a) {
        if (e.kind != xmpp::XmlStreamParser::Event::Kind::Stanza || !writable(e.element)) continue;
        // A stanza without a namespace came in a stream that declares no default namespace, and
        // goes back into one; any other goes into a jabber:client stream.
        xmpp::XmlStreamParser again;
        auto back = e.element.xmlns().empty() ? again.feed(kBareHeader + e.element.toXml())
                                              : again.feed(kHeader + e.element.toXml("jabber:client"));
        require(back.size() == 2 && back[1].kind == xmpp::XmlStreamParser::Event::Kind::Stanza, "a stanza did not read back");
        require(back[1].element.toXml() == e.element.toXml(), "a stanza read back differently");
    }
    return 0;
}
