#include "xmpp/XmlStreamParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <utility>

namespace xmpp {

namespace {

// Follows the markup of the bytes before the XML parser reads them: how deep elements are open
// and how many attributes (each has one quoted value) the start tag being read has. Comments,
// processing instructions, CDATA sections and declarations are passed over. The XML parser itself
// reads a start tag only once its end has arrived, so an element's attributes are counted here,
// while they come in.
class MarkupScanner {
public:
    enum class Limit { None, Attributes, Depth };

    // Reads on through bytes. The offset of the byte that passed a limit, and which; bytes.size()
    // and None when none was passed.
    std::pair<size_t, Limit> scan(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (const Limit passed = step(bytes[i]); passed != Limit::None) return {i, passed};
        }
        return {bytes.size(), Limit::None};
    }

    void reset() { *this = MarkupScanner(); }

private:
    enum class S { Text, Open, Name, Tag, Value, Slash, EndTag, Bang, Comment, CData, Declaration, Instruction };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    Limit opened() {
        state_ = S::Text;
        // The stream's root is the first level; its stanzas the second.
        return ++depth_ > XmlStreamParser::kMaxDepth + 1 ? Limit::Depth : Limit::None;
    }

    Limit step(char c) {
        switch (state_) {
            case S::Text:
                if (c == '<') state_ = S::Open;
                return Limit::None;
            case S::Open:
                if (c == '/') {
                    state_ = S::EndTag;
                } else if (c == '!') {
                    state_ = S::Bang;
                    lead_.clear();
                } else if (c == '?') {
                    state_ = S::Instruction;
                    run_ = 0;
                } else {
                    state_ = S::Name;
                    attributes_ = 0;
                    if (c == '>') return opened();
                }
                return Limit::None;
            case S::Name:
            case S::Tag:
                if (c == '>') return opened();
                if (c == '/') {
                    state_ = S::Slash;
                } else if (isSpace(c)) {
                    state_ = S::Tag;
                } else if (state_ == S::Tag && (c == '"' || c == '\'')) {
                    quote_ = c;
                    state_ = S::Value;
                    if (++attributes_ > XmlStreamParser::kMaxAttributes) return Limit::Attributes;
                }
                return Limit::None;
            case S::Value:
                if (c == quote_) state_ = S::Tag;
                return Limit::None;
            case S::Slash:
                // "/>" closes the element it opens; anything else is for the XML parser to refuse.
                state_ = c == '>' ? S::Text : S::Tag;
                return Limit::None;
            case S::EndTag:
                if (c == '>') {
                    state_ = S::Text;
                    if (depth_ > 0) --depth_;
                }
                return Limit::None;
            case S::Bang: {
                static constexpr std::string_view kComment = "--", kCData = "[CDATA[";
                lead_ += c;
                if (lead_ == kComment) {
                    state_ = S::Comment;
                    run_ = 0;
                } else if (lead_ == kCData) {
                    state_ = S::CData;
                    run_ = 0;
                } else if (kComment.substr(0, lead_.size()) != lead_ && kCData.substr(0, lead_.size()) != lead_) {
                    state_ = c == '>' ? S::Text : S::Declaration;
                }
                return Limit::None;
            }
            case S::Comment:
            case S::CData: {
                const char closing = state_ == S::Comment ? '-' : ']';
                if (c == '>' && run_ >= 2) state_ = S::Text;
                else run_ = c == closing ? std::min(run_ + 1, 2) : 0;
                return Limit::None;
            }
            case S::Declaration:
                if (c == '>') state_ = S::Text;
                return Limit::None;
            case S::Instruction:
                if (c == '>' && run_ > 0) state_ = S::Text;
                else run_ = c == '?' ? 1 : 0;
                return Limit::None;
        }
        return Limit::None;
    }

    S state_ = S::Text;
    char quote_ = 0;
    int depth_ = 0;
    int attributes_ = 0;
    int run_ = 0;       // closing characters seen in a row ("--", "]]", "?")
    std::string lead_;  // what follows "<!", until it tells a comment, a CDATA section or a declaration
};

}  // namespace

struct XmlStreamParser::State {
    static constexpr const char* kTooManyAttributes = "An element has more attributes than the limit";
    static constexpr const char* kTooDeep = "Elements are nested deeper than the limit";

    size_t maxStanzaBytes = kDefaultMaxStanzaBytes;
    xmlParserCtxtPtr context = nullptr;
    xmlSAXHandler sax{};
    // Elements open inside the stanza being read; the stream root is depth 1.
    std::vector<XmlElement> open;
    int depth = 0;
    size_t bytesInStanza = 0;
    bool failed = false;
    MarkupScanner scanner;
    std::vector<Event> events;

    void fail(std::string text, const char* condition = kNotWellFormed) {
        if (failed) return;
        failed = true;
        events.push_back({Event::Kind::Error, {}, std::move(text), condition});
        if (context) xmlStopParser(context);
    }

    static std::string text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

    static XmlElement makeElement(const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                                  int attributeCount, const xmlChar** attributes) {
        (void)prefix;
        XmlElement element(text(localname), text(uri));
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** a = attributes + i * 5;
            std::string name = a[1] ? text(a[1]) + ":" + text(a[0]) : text(a[0]);
            std::string value(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
            element.setAttribute(std::move(name), std::move(value));
        }
        return element;
    }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
        auto* self = static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        if (self->failed) return;
        // The scanner stops such an element before it gets here; this holds whatever it missed.
        if (namespaceCount + attributeCount > kMaxAttributes) return self->fail(kTooManyAttributes, kPolicyViolation);
        if (self->depth + 1 > kMaxDepth + 1) return self->fail(kTooDeep, kPolicyViolation);
        ++self->depth;
        XmlElement element = makeElement(localname, prefix, uri, attributeCount, attributes);
        if (self->depth == 1) {
            self->bytesInStanza = 0;
            self->events.push_back({Event::Kind::StreamOpened, std::move(element), {}, {}});
            return;
        }
        self->open.push_back(std::move(element));
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* self = static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        if (self->failed) return;
        --self->depth;
        if (self->depth == 0) {
            self->events.push_back({Event::Kind::StreamClosed, {}, {}, {}});
            return;
        }
        XmlElement done = std::move(self->open.back());
        self->open.pop_back();
        if (self->open.empty()) {
            self->bytesInStanza = 0;
            self->events.push_back({Event::Kind::Stanza, std::move(done), {}, {}});
        } else {
            self->open.back().addChild(std::move(done));
        }
    }

    static void characters(void* ctx, const xmlChar* ch, int len) {
        auto* self = static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        if (self->failed || self->open.empty()) return;
        self->open.back().appendText(std::string_view(reinterpret_cast<const char*>(ch), static_cast<size_t>(len)));
    }

    static void subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private)->fail("A document type declaration is not allowed in a stream");
    }

    static xmlEntityPtr getEntity(void* ctx, const xmlChar* name) {
        // Only the predefined entities (which libxml2 resolves itself) exist in a stream.
        static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private)->fail("Undeclared entity " + text(name));
        return nullptr;
    }

    static void structuredError(void* ctx, const xmlError* error) {
        if (!error || error->level < XML_ERR_ERROR) return;
        auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
        if (!parser || !parser->_private) return;
        std::string message = error->message ? error->message : "XML error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        static_cast<State*>(parser->_private)->fail("Malformed XML: " + message);
    }

    void start() {
        sax = xmlSAXHandler{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &State::startElement;
        sax.endElementNs = &State::endElement;
        sax.characters = &State::characters;
        sax.internalSubset = &State::subset;
        sax.externalSubset = &State::subset;
        sax.getEntity = &State::getEntity;
        sax.serror = reinterpret_cast<xmlStructuredErrorFunc>(&State::structuredError);
        context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        if (!context) {
            failed = true;
            return;
        }
        context->_private = this;
        // NOENT only makes attribute values arrive with their character references resolved: no
        // entity can be declared (a document type stops the parser, getEntity refuses every name).
        xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOENT);
        open.clear();
        depth = 0;
        bytesInStanza = 0;
        failed = false;
        scanner.reset();
    }

    void stop() {
        if (context) {
            context->_private = nullptr;
            xmlFreeParserCtxt(context);
            context = nullptr;
        }
    }
};

XmlStreamParser::XmlStreamParser(size_t maxStanzaBytes) : state_(std::make_unique<State>()) {
    state_->maxStanzaBytes = maxStanzaBytes;
    state_->start();
}

XmlStreamParser::~XmlStreamParser() { state_->stop(); }

void XmlStreamParser::reset() {
    state_->stop();
    state_->start();
}

bool XmlStreamParser::failed() const { return state_->failed; }

std::vector<XmlStreamParser::Event> XmlStreamParser::feed(std::string_view bytes) {
    State& s = *state_;
    s.events.clear();
    while (!bytes.empty() && !s.failed) {
        size_t n = std::min(bytes.size(), kSlice);
        s.bytesInStanza += n;
        if (s.bytesInStanza > s.maxStanzaBytes) {
            s.fail("A stanza is larger than the limit", kPolicyViolation);
            break;
        }
        // What comes before a passed limit is still read: the stanzas before it arrive.
        const auto [safe, passed] = s.scanner.scan(bytes.substr(0, n));
        if (safe > 0) {
            const int rc = xmlParseChunk(s.context, bytes.data(), static_cast<int>(safe), 0);
            if (rc != 0 && !s.failed) s.fail("Malformed XML");
        }
        if (passed == MarkupScanner::Limit::Attributes) s.fail(State::kTooManyAttributes, kPolicyViolation);
        if (passed == MarkupScanner::Limit::Depth) s.fail(State::kTooDeep, kPolicyViolation);
        bytes.remove_prefix(n);
    }
    return std::move(s.events);
}

}  // namespace xmpp
