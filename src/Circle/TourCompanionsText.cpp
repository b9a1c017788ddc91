#include "Circle/TourCompanionsText.h"

#include <cstdio>

namespace zarv {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

}  // namespace

std::string TourCompanionsText::textFor(const std::vector<TourCompanion>& companions) {
    std::string text = "[";
    for (size_t i = 0; i < companions.size(); ++i) {
        const auto& c = companions[i];
        text += "{r:" + std::to_string(i) + ",name:\"" + escaped(c.name) + "\",cardNumber:\"" + escaped(c.cardNumber) +
                "\",isAdult:" + (c.isChild ? "1" : "0") + "}";
        if (i + 1 < companions.size()) text += ",";
    }
    return text + "]";
}

}  // namespace zarv
