#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmpp {

// One XML element of a stream: its local name, namespace, attributes in order, child elements
// and its own character data. Stanzas arrive as these and are sent from these.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(std::string name, std::string xmlns = {});

    const std::string& name() const { return name_; }
    const std::string& xmlns() const { return xmlns_; }
    void setXmlns(std::string ns) { xmlns_ = std::move(ns); }

    // Qualified names ("xml:lang") are kept as written.
    std::string attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    // Replaces a value in place, or adds the attribute after the others.
    void setAttribute(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }

    const std::vector<XmlElement>& children() const { return children_; }
    XmlElement& addChild(XmlElement child);
    // The first child of that name (and namespace, when given); null when none.
    const XmlElement* child(std::string_view name, std::string_view xmlns = {}) const;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    void appendText(std::string_view text) { text_.append(text); }

    // The element as XML text. xmlns is written where it differs from the enclosing namespace;
    // attributes keep their order, quoted with single quotes.
    std::string toXml(std::string_view enclosingXmlns = {}) const;

    static std::string escape(std::string_view text, bool inAttribute);

private:
    std::string name_;
    std::string xmlns_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<XmlElement> children_;
    std::string text_;
};

}  // namespace xmpp
