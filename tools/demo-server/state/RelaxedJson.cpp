/*
 * Rewrites a lenient JSON text into strict JSON in one left-to-right pass, then leaves it to
 * nlohmann's parser to decide whether the result is valid.
 */
#include "RelaxedJson.h"

namespace demo {

namespace {

bool isKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

std::optional<nlohmann::json> RelaxedJson::parse(const std::string& text) {
    std::string strict;
    strict.reserve(text.size() + 16);
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            strict += c;
            // The escaped character is copied along with its backslash, so \" does not end the
            // string.
            if (c == '\\' && i + 1 < text.size()) strict += text[++i];
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            strict += c;
            continue;
        }
        // A bare key follows '{' or ',' (spaces allowed) and ends at ':'.
        if (isKeyChar(c) && !(c >= '0' && c <= '9')) {
            size_t back = strict.find_last_not_of(" \t\r\n");
            const bool afterOpen = back != std::string::npos && (strict[back] == '{' || strict[back] == ',');
            size_t end = i;
            while (end < text.size() && isKeyChar(text[end])) ++end;
            size_t colon = end;
            while (colon < text.size() && (text[colon] == ' ' || text[colon] == '\t')) ++colon;
            // For {star:5} this emits "star" in quotes and leaves i on the r, so the loop goes on
            // at the colon. A word with no colon after it, such as true in [1,true], is copied as
            // it is.
            if (afterOpen && colon < text.size() && text[colon] == ':') {
                strict += '"' + text.substr(i, end - i) + '"';
                i = end - 1;
                continue;
            }
        }
        strict += c;
    }
    // With exceptions turned off, a syntax error gives a discarded value, returned as nullopt.
    auto parsed = nlohmann::json::parse(strict, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace demo
