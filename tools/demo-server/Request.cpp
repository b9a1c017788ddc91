/*
 * Builds one Request from a parsed head and the raw body, and answers lookups on it. received()
 * fills the plain fields, then reads the query from the target and, depending on the content type,
 * the body into form or parts. Both body readers stop at a given number of items and report it
 * through a flag they share with the query. The lookups only read the maps filled there.
 */
#include "Request.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "HeadFields.h"
#include "RequestReader.h"

namespace demo {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A '%' is an escape only with two hex digits behind it: "%2B" becomes '+', while "%2" and "%zz"
// are copied as they stand.
std::string Request::decodeComponent(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 &&
                   hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

namespace {

// The value of a parameter of a header value ("boundary" of a content type, "name" of a
// disposition), unquoted; nothing when it has none.
std::optional<std::string> parameterOf(std::string_view value, std::string_view name) {
    // What precedes the first ';' is the value itself, so the search starts behind it. Names are
    // compared in lower case, so `name` must be given that way.
    for (size_t at = value.find(';'); at != std::string_view::npos;) {
        const size_t next = value.find(';', at + 1);
        std::string_view item = value.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos && lowerCase(std::string(item.substr(0, eq))) == name) {
            std::string_view text = item.substr(eq + 1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
            // Two characters are needed, or a lone quote would count as both the opening and the
            // closing one.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
            return std::string(text);
        }
        at = next;
    }
    return std::nullopt;
}

}  // namespace

std::vector<FormPart> Request::parseMultipart(std::string_view contentType, std::string_view body, size_t most, bool* cut) {
    std::vector<FormPart> parts;
    const auto boundary = parameterOf(contentType, "boundary");
    if (!boundary || boundary->empty()) return parts;
    const std::string delimiter = "--" + *boundary;
    size_t at = body.find(delimiter);
    while (at != std::string_view::npos) {
        if (parts.size() >= most) {
            if (cut) *cut = true;
            break;
        }
        at += delimiter.size();
        if (body.substr(at, 2) == "--") break;  // the last delimiter
        if (body.substr(at, 2) != "\r\n") break;
        at += 2;
        const size_t fieldsEnd = body.find("\r\n\r\n", at);
        if (fieldsEnd == std::string_view::npos) break;
        FormPart part;
        // The bound takes in the line end at fieldsEnd, so the last field line is found whole;
        // `line` then lands on fieldsEnd + 2, which ends the loop.
        for (size_t line = at; line < fieldsEnd + 2;) {
            const size_t lineEnd = body.find("\r\n", line);
            const std::string_view text = body.substr(line, lineEnd - line);
            line = lineEnd + 2;
            const size_t colon = text.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string name = lowerCase(std::string(text.substr(0, colon)));
            std::string_view value = text.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            if (name == "content-disposition") {
                part.name = parameterOf(value, "name").value_or("");
                part.filename = parameterOf(value, "filename").value_or("");
            } else if (name == "content-type") {
                part.contentType = std::string(value);
            }
        }
        const size_t contentStart = fieldsEnd + 4;
        // The line end before a delimiter belongs to the delimiter, not to the content. A part
        // with no delimiter after it is left out, while the parts read before it stay.
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos) break;
        part.content = std::string(body.substr(contentStart, next - contentStart));
        parts.push_back(std::move(part));
        at = next + 2;
    }
    // The sort is stable, so parts of the same name keep their order in the body.
    std::stable_sort(parts.begin(), parts.end(), [](const FormPart& a, const FormPart& b) { return a.name < b.name; });
    return parts;
}

Request Request::received(const RequestHead& head, std::string body, std::string address, int port) {
    Request r;
    r.time = std::chrono::system_clock::now();
    r.method = head.method;
    r.target = head.target;
    r.path = head.path;
    r.head = head.text;
    r.remotePort = port;
    r.remoteAddress = std::move(address);
    if (auto q = r.target.find('?'); q != std::string::npos)
        r.query = parseUrlEncoded(std::string_view(r.target).substr(q + 1), kMostParameters, &r.parametersCut);
    for (const auto& [name, value] : head.fields) r.headers.emplace(name, value);
    r.contentType = r.header("content-type");
    if (const auto length = demo::contentLength(head.field("content-length"))) r.contentLength = static_cast<int64_t>(*length);
    // Counted here, before a multipart body is cleared or the text is moved away.
    r.bodyBytes = static_cast<int64_t>(body.size());
    const auto type = lowerCase(r.contentType);
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
        r.form = parseUrlEncoded(body, kMostParameters, &r.parametersCut);
    } else if (type.rfind("multipart/form-data", 0) == 0) {
        // The parser gets the header as sent, not the lower-case copy, because a boundary is
        // case-sensitive. The readers only ever set the flag, so a query that was cut still shows
        // after the body is read.
        r.parts = parseMultipart(r.contentType, body, kMostParameters, &r.parametersCut);
        for (const auto& part : r.parts)
            if (part.filename.empty()) r.form.emplace(part.name, part.content);
        // The parts hold the body; it is not kept twice.
        body.clear();
    }
    r.body = std::move(body);
    return r;
}

// Splits before decoding, so an escaped '&' or '=' stays inside its key or value. "a=1&&b=c=d&e"
// gives a as "1", b as "c=d" and e as an empty text; the empty pair between the two '&' is not
// counted.
Params Request::parseUrlEncoded(std::string_view text, size_t most, bool* cut) {
    Params params;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        auto pair = text.substr(start, end - start);
        if (!pair.empty() && params.size() >= most) {
            if (cut) *cut = true;
            break;
        }
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                params.emplace(decodeComponent(pair), std::string());
            else
                params.emplace(decodeComponent(pair.substr(0, eq)), decodeComponent(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return params;
}


// An absent header and an empty one both give ""; hasHeader() tells them apart.
std::string Request::header(const std::string& name) const {
    auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

bool Request::hasHeader(const std::string& name) const {
    return headers.count(lowerCase(name)) > 0;
}

// The content of an uploaded file is not found here, since received() puts only parts without a
// filename into form.
std::string Request::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end()) return it->second;
    if (auto it = form.find(key); it != form.end()) return it->second;
    return {};
}

bool Request::hasParam(const std::string& key) const {
    return query.count(key) > 0 || form.count(key) > 0;
}

}  // namespace demo
