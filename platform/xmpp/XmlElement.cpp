/*
 * Holds an element tree and writes it out as XML text. Attributes are kept in a list searched in
 * order, and setting one replaces an existing name, so names stay unique. Writing recurses through
 * the children and hands each the namespace in force, which decides whether it needs a declaration
 * of its own.
 */
#include "xmpp/XmlElement.h"

namespace xmpp {

XmlElement::XmlElement(std::string name, std::string xmlns) : name_(std::move(name)), xmlns_(std::move(xmlns)) {}

std::string XmlElement::attribute(std::string_view name) const {
    for (auto& [key, value] : attributes_)
        if (key == name) return value;
    // A missing attribute reads like an empty one; hasAttribute tells them apart.
    return {};
}

bool XmlElement::hasAttribute(std::string_view name) const {
    for (auto& entry : attributes_)
        if (entry.first == name) return true;
    return false;
}

void XmlElement::setAttribute(std::string name, std::string value) {
    for (auto& entry : attributes_) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    attributes_.emplace_back(std::move(name), std::move(value));
}

XmlElement& XmlElement::addChild(XmlElement child) {
    children_.push_back(std::move(child));
    // The reference lasts only until the next child is added, which may move the stored children.
    return children_.back();
}

const XmlElement* XmlElement::child(std::string_view name, std::string_view xmlns) const {
    for (auto& c : children_)
        if (c.name_ == name && (xmlns.empty() || c.xmlns_ == xmlns)) return &c;
    return nullptr;
}

std::string XmlElement::escape(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Quotes need escaping only inside attribute values, where they could end the value.
            case '\'': out += inAttribute ? "&apos;" : "'"; break;
            case '"': out += inAttribute ? "&quot;" : "\""; break;
            // Written as references so that reading them back does not normalise them away.
            case '\r': out += "&#13;"; break;
            case '\n': out += inAttribute ? "&#10;" : "\n"; break;
            case '\t': out += inAttribute ? "&#9;" : "\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlElement::toXml(std::string_view enclosingXmlns) const {
    std::string out = "<" + name_;
    // Inside "jabber:client", a child of that namespace gets no xmlns, while one of
    // "urn:xmpp:receipts" does.
    if (!xmlns_.empty() && xmlns_ != enclosingXmlns) out += " xmlns='" + escape(xmlns_, true) + "'";
    for (auto& [key, value] : attributes_) out += " " + key + "='" + escape(value, true) + "'";
    if (children_.empty() && text_.empty()) return out + "/>";
    out += ">";
    // An element's own text is one string, written before its children whatever order they were
    // added in.
    out += escape(text_, false);
    // An element without a namespace passes on the enclosing one, since it declared nothing
    // itself.
    const std::string_view inner = xmlns_.empty() ? enclosingXmlns : std::string_view(xmlns_);
    for (auto& c : children_) out += c.toXml(inner);
    return out + "</" + name_ + ">";
}

}  // namespace xmpp
