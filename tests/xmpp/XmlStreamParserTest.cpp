/*
 * Feeds XML text to XmlStreamParser in whole or cut pieces and checks the events that come back:
 * one for the opened stream, one for each complete stanza, and a final error when the input is
 * refused. Nearly all inputs start with the same stream header, so the opened stream is event 0
 * and the first stanza event 1. A parser that has failed stays silent until it is reset. The last
 * test stands apart and checks how Jid normalizes or refuses addresses.
 */
#include <gtest/gtest.h>

#include "xmpp/Jid.h"
#include "xmpp/XmlStreamParser.h"

namespace xmpp {
namespace {

// The stream element is left open on purpose: stanzas are its children, and its default namespace
// is the one they inherit.
const std::string kHeader =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' "
    "id='s1' from='zarv.local' version='1.0'>";

// Gathers the events of all pieces in feeding order, so a test sees the same list however the text
// was cut.
std::vector<XmlStreamParser::Event> feedAll(XmlStreamParser& parser, const std::vector<std::string>& pieces) {
    std::vector<XmlStreamParser::Event> all;
    for (auto& piece : pieces)
        for (auto& e : parser.feed(piece)) all.push_back(std::move(e));
    return all;
}

TEST(XmlStreamParser, AStanzaSplitAtEveryByteParsesTheSame) {
    // Each part of this stanza is awkward to cut: an escaped ampersand in an attribute, characters
    // of several UTF-8 bytes in the body, and a child that declares its own namespace.
    const std::string stanza =
        "<message from='push.zarv.local' type='chat' id='m&amp;1'><body>{\"c\":\"你关注的降噪耳机\"}</body>"
        "<request xmlns='urn:xmpp:receipts'/></message>";
    const std::string whole = kHeader + stanza;
    // Both ends are included, so the first and last rounds also feed an empty piece, which must
    // add no event.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        XmlStreamParser parser;
        auto events = feedAll(parser, {whole.substr(0, cut), whole.substr(cut)});
        ASSERT_EQ(events.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(events[0].kind, XmlStreamParser::Event::Kind::StreamOpened);
        ASSERT_EQ(events[1].kind, XmlStreamParser::Event::Kind::Stanza) << "cut at " << cut;
        const XmlElement& m = events[1].element;
        EXPECT_EQ(m.name(), "message");
        EXPECT_EQ(m.xmlns(), "jabber:client");
        EXPECT_EQ(m.attribute("id"), "m&1");
        ASSERT_NE(m.child("body"), nullptr);
        EXPECT_EQ(m.child("body")->text(), "{\"c\":\"你关注的降噪耳机\"}") << "cut at " << cut;
        EXPECT_NE(m.child("request", "urn:xmpp:receipts"), nullptr);
    }
}

TEST(XmlStreamParser, RefusesWhatAStreamMustNotCarry) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The document type case brings its own start, because a DOCTYPE may stand only before the
    // root element and so cannot follow kHeader. The other two fail inside a stanza, after the
    // stream has opened.
    const std::vector<Case> cases = {
        {"document type", "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY e 'boom'>]><stream:stream xmlns:stream='http://etherx.jabber.org/streams'>"},
        {"undeclared entity", kHeader + "<message><body>&xxe;</body></message>"},
        {"broken nesting", kHeader + "<message><body></message>"},
    };
    for (auto& c : cases) {
        XmlStreamParser parser;
        auto events = parser.feed(c.bytes);
        ASSERT_FALSE(events.empty()) << c.what;
        EXPECT_EQ(events.back().kind, XmlStreamParser::Event::Kind::Error) << c.what;
        // Events ahead of the error are allowed, such as the opened stream, but no part of the bad
        // input may surface as a stanza.
        for (auto& e : events) EXPECT_NE(e.kind, XmlStreamParser::Event::Kind::Stanza) << c.what;
        EXPECT_TRUE(parser.failed()) << c.what;
        // Even a well-formed stanza gives nothing after a failure; the error is reported once and
        // the parser does not recover by itself.
        EXPECT_TRUE(parser.feed("<presence/>").empty()) << c.what;
    }
}

TEST(XmlStreamParser, AStanzaOverTheLimitEndsTheStreamAndOneUnderPasses) {
    // The body is 1,048,376 bytes. With 32 bytes of tags the first stanza is 168 bytes short of 1
    // MiB and passes. The second adds 410 bytes to the same body and is never closed, so it has to
    // be refused by its running size, without waiting for an end tag.
    const std::string body(1024 * 1024 - 200, 'a');
    XmlStreamParser parser;
    auto events = parser.feed(kHeader + "<message><body>" + body + "</body></message><message><body>" + body + "xxxxxxxxxx" +
                              std::string(400, 'b'));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, XmlStreamParser::Event::Kind::Stanza);
    EXPECT_EQ(events[1].element.child("body")->text().size(), body.size());
    EXPECT_EQ(events[2].kind, XmlStreamParser::Event::Kind::Error);
    EXPECT_EQ(events[2].error, "A stanza is larger than the limit");
}

// Gives n attributes with distinct names, since a repeated name would already be malformed XML.
// Each starts with a space, so the result can follow a tag name directly: attributes(2) is "
// a0='v0' a1='v1'".
std::string attributes(int n, const char* prefix = "a") {
    std::string out;
    for (int i = 0; i < n; ++i) out += " " + std::string(prefix) + std::to_string(i) + "='v" + std::to_string(i) + "'";
    return out;
}

std::string nested(int depth, const std::string& inner = "") {
    std::string out;
    // Each level takes 7 bytes, 3 for the opening tag and 4 for the closing one.
    out.reserve(static_cast<size_t>(depth) * 7 + inner.size());
    for (int i = 0; i < depth; ++i) out += "<x>";
    out += inner;
    for (int i = 0; i < depth; ++i) out += "</x>";
    return out;
}

// Attributes per element and nesting in a stanza are bounded: what passes a bound ends the stream
// as a policy violation, and what came before it still arrives. Quotes and brackets that are text
// (CDATA, comments, attribute values) count for nothing.
TEST(XmlStreamParser, AttributesAndNestingBeyondTheirLimitsAreAPolicyViolation) {
    const std::string before = "<message id='first'><body>早</body></message>";
    // The 40 declarations and the 25 plain attributes of that case are each within 64; only their
    // sum of 65 passes the bound.
    std::string declarations;
    for (int i = 0; i < 40; ++i) declarations += " xmlns:p" + std::to_string(i) + "='urn:p" + std::to_string(i) + "'";
    std::string empties;
    for (int i = 0; i < 500; ++i) empties += "<x a='1'/>";
    struct Case {
        const char* what;
        std::string stanza;
        bool refused;
    };
    // The message element is itself level 1, so nested(63) inside it reaches 64. The refused cases
    // all stay below 1 MiB, the 60,000 attributes at about 938,000 bytes and the 100,000 levels at
    // about 700,000, so the stanza size limit cannot be what stops them. The unclosed case keeps
    // just the opening tags, 3 bytes each. In the markup case the real depth is 62: message, body
    // and 60 more.
    const std::vector<Case> cases = {
        {"64 attributes", "<message" + attributes(64) + "/>", false},
        {"65 attributes", "<message" + attributes(65) + "/>", true},
        {"60,000 attributes", "<message" + attributes(60000) + "><body>x</body></message>", true},
        {"65 on a child", "<message><body" + attributes(65) + ">x</body></message>", true},
        {"namespace declarations count", "<message" + declarations + attributes(25) + "/>", true},
        {"64 levels", "<message>" + nested(63, "底") + "</message>", false},
        {"65 levels", "<message>" + nested(64) + "</message>", true},
        {"100,000 levels", "<message>" + nested(100000) + "</message>", true},
        {"149,500 levels, unclosed", "<message>" + nested(149500).substr(0, 149500 * 3), true},
        {"empty elements do not nest", "<message>" + empties + "</message>", false},
        {"markup in text and values",
         "<message a='x>y' b=\"'''\"><body><![CDATA[<x" + attributes(70) + ">" + std::string(70 * 3, '<') +
             "]]]]><!-- <y" + attributes(70) + "> " + nested(70).substr(0, 210) + " -->" + nested(60) + "<?pi <z" +
             attributes(70) + "> ?></body></message>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t piece : {size_t{1}, size_t{4096}, std::string::npos}) {
            const std::string whole = kHeader + before + c.stanza + "<presence/>";
            // Long inputs skip the byte-by-byte round; the two larger piece sizes still cover
            // them.
            if (piece == 1 && whole.size() > 20000) continue;
            XmlStreamParser parser;
            std::vector<XmlStreamParser::Event> events;
            // For npos the step becomes the whole length, so the loop feeds everything in one
            // call.
            for (size_t at = 0; at < whole.size(); at += std::min(piece, whole.size()))
                for (auto& e : parser.feed(std::string_view(whole).substr(at, piece))) events.push_back(std::move(e));
            ASSERT_GE(events.size(), 3u) << "piece " << piece;
            EXPECT_EQ(events[1].element.attribute("id"), "first");
            // The closing presence tells the outcomes apart: after a refusal it must yield
            // nothing, leaving three events, and after an accepted stanza it is the fourth.
            if (c.refused) {
                ASSERT_EQ(events.size(), 3u) << "piece " << piece;
                EXPECT_EQ(events[2].kind, XmlStreamParser::Event::Kind::Error);
                EXPECT_EQ(events[2].condition, "policy-violation");
                EXPECT_TRUE(parser.failed());
            } else {
                ASSERT_EQ(events.size(), 4u) << "piece " << piece << ": " << events.back().error;
                EXPECT_EQ(events[2].kind, XmlStreamParser::Event::Kind::Stanza);
                EXPECT_EQ(events[3].element.name(), "presence");
            }
        }
    }
    // Sixty-four levels arrive whole.
    XmlStreamParser parser;
    auto events = parser.feed(kHeader + "<message>" + nested(63, "底") + "</message>");
    ASSERT_EQ(events.size(), 2u);
    const XmlElement* e = &events[1].element;
    // Starts at message, level 1, and goes down 63 times. The checked at() makes a tree that is
    // too shallow throw instead of reading past the end.
    for (int level = 1; level < 64; ++level) e = &e->children().at(0);
    EXPECT_EQ(e->text(), "底");
}

TEST(XmlStreamParser, ResetReadsANewStream) {
    XmlStreamParser parser;
    auto first = parser.feed(kHeader + "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
    ASSERT_EQ(first.size(), 2u);
    // The second header begins with an XML declaration, which is legal only at the start of a
    // document, so without the reset it would be an error inside the first stream.
    parser.reset();
    auto second = parser.feed(kHeader + "<stream:features/>");
    ASSERT_EQ(second.size(), 2u);
    // The name comes without its prefix; the prefix shows only in the namespace it resolves to.
    EXPECT_EQ(second[1].element.name(), "features");
    EXPECT_EQ(second[1].element.xmlns(), "http://etherx.jabber.org/streams");
}

TEST(Jid, PartsArePreparedWithTheirProfiles) {
    struct Case {
        const char* text;
        const char* full;  // nullptr: refused
    };
    // Case is folded in the local part and the domain, full-width letters become plain ones, and a
    // trailing dot on the domain is dropped. A domain alone is valid, but a part announced by its
    // separator may not be empty, nor may the local part hold a space.
    const Case cases[] = {
        {"10086@Zarv.LOCAL/mobile", "10086@zarv.local/mobile"},
        {"ＵＳＥＲ@zarv.local.", "user@zarv.local"},
        {"push.zarv.local", "push.zarv.local"},
        {"a b@zarv.local", nullptr},
        {"10086@", nullptr},
        {"10086@zarv.local/", nullptr},
        {"@zarv.local", nullptr},
    };
    for (auto& c : cases) {
        auto jid = Jid::parse(c.text);
        if (!c.full) {
            EXPECT_FALSE(jid.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(jid.has_value()) << c.text;
        EXPECT_EQ(jid->full(), c.full) << c.text;
    }
}

}  // namespace
}  // namespace xmpp
