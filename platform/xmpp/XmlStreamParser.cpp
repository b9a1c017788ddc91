#include "xmpp/XmlStreamParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>

namespace xmpp {

struct XmlStreamParser::State {
    size_t maxStanzaBytes = kDefaultMaxStanzaBytes;
    xmlParserCtxtPtr context = nullptr;
    xmlSAXHandler sax{};
    // Elements open inside the stanza being read; the stream root is depth 1.
    std::vector<XmlElement> open;
    int depth = 0;
    size_t bytesInStanza = 0;
    bool failed = false;
    std::vector<Event> events;

    void fail(std::string text) {
        if (failed) return;
        failed = true;
        events.push_back({Event::Kind::Error, {}, std::move(text)});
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

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int,
                             const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
        auto* self = static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        if (self->failed) return;
        ++self->depth;
        XmlElement element = makeElement(localname, prefix, uri, attributeCount, attributes);
        if (self->depth == 1) {
            self->bytesInStanza = 0;
            self->events.push_back({Event::Kind::StreamOpened, std::move(element), {}});
            return;
        }
        self->open.push_back(std::move(element));
    }

    static void endElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* self = static_cast<State*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
        if (self->failed) return;
        --self->depth;
        if (self->depth == 0) {
            self->events.push_back({Event::Kind::StreamClosed, {}, {}});
            return;
        }
        XmlElement done = std::move(self->open.back());
        self->open.pop_back();
        if (self->open.empty()) {
            self->bytesInStanza = 0;
            self->events.push_back({Event::Kind::Stanza, std::move(done), {}});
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
        const size_t n = std::min(bytes.size(), kSlice);
        s.bytesInStanza += n;
        if (s.bytesInStanza > s.maxStanzaBytes) {
            s.fail("A stanza is larger than the limit");
            break;
        }
        const int rc = xmlParseChunk(s.context, bytes.data(), static_cast<int>(n), 0);
        if (rc != 0 && !s.failed) s.fail("Malformed XML");
        bytes.remove_prefix(n);
    }
    return std::move(s.events);
}

}  // namespace xmpp
