#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// What the demo server's request reader reads of a request head before any handler sees it.

// The text with its ASCII letters lower-cased (field names, and values compared as such).
std::string lowerCase(std::string text);

// ASCII letters compared without their case ("Chunked" is "chunked").
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The text without spaces and tabs at either end.
std::string_view trimmed(std::string_view text);

// A Content-Length value: digits, or the same digits repeated in a list ("5, 5"); nothing for
// anything else (a sign, other characters, differing lengths, more than 18 digits).
std::optional<uint64_t> contentLength(std::string_view text);

// The backlog of a listening socket: what the system allows at most (net.core.somaxconn).
int systemBacklog();

}  // namespace demo
