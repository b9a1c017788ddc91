/*
 * Text helpers for reading a request's head, and the queue length for a listening socket.
 * contentLength() cuts its list into items with trimmed(); none of the functions keeps state
 * between calls.
 */
#include "HeadFields.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace demo {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Each item must equal the one before: "5, 5" gives 5 and "5, 6" gives nothing. An empty text
// never enters the loop, so it gives nothing too.
std::optional<uint64_t> contentLength(std::string_view text) {
    std::optional<uint64_t> length;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = trimmed(text.substr(0, comma));
        if (item.empty() || item.size() > 18 ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        // At most 18 digits, checked above, so stoull can neither overflow nor throw.
        const uint64_t value = std::stoull(std::string(item));
        if (length && *length != value) return std::nullopt;
        length = value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return length;
}

int systemBacklog() {
    // SOMAXCONN stands when the file cannot be read or holds no positive number.
    int backlog = SOMAXCONN;
    std::ifstream in("/proc/sys/net/core/somaxconn");
    if (int configured = 0; in >> configured && configured > 0) backlog = configured;
    return backlog;
}

}  // namespace demo
