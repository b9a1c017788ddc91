#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xmpp/XmlElement.h"

namespace xmpp {

// Reads an XMPP stream incrementally (libxml2's push parser, SAX2 with namespaces): the stream's
// opening element, one element tree per stanza (each child of the stream root) and the end of
// the stream. Bytes may be split anywhere, also inside a UTF-8 character.
//
// A document type declaration, an undeclared entity or malformed XML is an error. So is what no
// stanza of the protocol needs, each a policy violation: a stanza of more than maxStanzaBytes
// (counted on the bytes fed since the previous stanza ended, to within one slice of kSlice bytes),
// an element with more than kMaxAttributes attributes (namespace declarations included) and
// elements nested more than kMaxDepth deep in a stanza (the stanza is the first level). The
// bytes are looked over before the XML parser sees them, so such a stanza is refused as soon as
// its limit is passed, and everything before it still arrives; the time spent is linear in the
// bytes fed, and nothing recurses on the depth of the input. After an error the parser takes
// nothing more until reset.
class XmlStreamParser {
public:
    struct Event {
        enum class Kind { StreamOpened, Stanza, StreamClosed, Error };
        Kind kind;
        // The stream's opening element (without children) or the stanza.
        XmlElement element;
        std::string error;
        // Of an error: the stream error condition that answers it ("not-well-formed",
        // "policy-violation").
        std::string condition;
    };

    static constexpr size_t kDefaultMaxStanzaBytes = 1024 * 1024;
    static constexpr size_t kSlice = 4096;
    static constexpr int kMaxAttributes = 64;
    static constexpr int kMaxDepth = 64;
    static constexpr const char* kNotWellFormed = "not-well-formed";
    static constexpr const char* kPolicyViolation = "policy-violation";

    explicit XmlStreamParser(size_t maxStanzaBytes = kDefaultMaxStanzaBytes);
    ~XmlStreamParser();
    XmlStreamParser(const XmlStreamParser&) = delete;
    XmlStreamParser& operator=(const XmlStreamParser&) = delete;

    // Parses more of the stream and answers what it completed, in order.
    std::vector<Event> feed(std::string_view bytes);
    // Starts over for a new stream (after STARTTLS or authentication).
    void reset();
    bool failed() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace xmpp
