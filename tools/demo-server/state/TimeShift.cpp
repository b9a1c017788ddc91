/*
 * Rewrites times directly in JSON text, without parsing it, so key order and spacing survive. One
 * pass looks at each quote for a time key, and the result is built in a second string that
 * replaces the input only at the end.
 */
#include "TimeShift.h"

#include <array>
#include <string_view>

namespace demo {

namespace {

// The quotes are part of the match, so "update" is not taken for "up". Keep the names in step with
// isTimeKey.
constexpr std::array<std::string_view, 3> kTimeKeys = {"\"ct\"", "\"time\"", "\"up\""};
constexpr size_t kMillisecondDigits = 13;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool TimeShift::isTimeKey(const std::string& key) { return key == "ct" || key == "time" || key == "up"; }

void TimeShift::shiftText(std::string& json) const {
    if (offset_ == 0) return;
    std::string out;
    out.reserve(json.size());
    size_t copied = 0;
    for (size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at + 1)) {
        std::string_view rest(json.data() + at, json.size() - at);
        size_t keyLength = 0;
        for (auto key : kTimeKeys)
            if (rest.substr(0, key.size()) == key) keyLength = key.size();
        if (keyLength == 0) continue;
        size_t value = at + keyLength;
        while (value < json.size() && (json[value] == ' ' || json[value] == '\n' || json[value] == '\t')) ++value;
        // Without a colon the match is a string value, not a key.
        if (value >= json.size() || json[value] != ':') continue;
        ++value;
        while (value < json.size() && (json[value] == ' ' || json[value] == '\n' || json[value] == '\t')) ++value;
        size_t end = value;
        while (end < json.size() && isDigit(json[end])) ++end;
        // Quoted, negative and shorter or longer numbers stay as they are.
        if (end - value != kMillisecondDigits) continue;
        const int64_t time = std::stoll(json.substr(value, end - value));
        // For {"ct":1700000000000} and an offset of 5000, the first 6 characters are copied,
        // 1700000005000 is added, and copying resumes at 19.
        out.append(json, copied, value - copied);
        out += std::to_string(time + offset_);
        copied = end;
        at = end - 1;
    }
    if (copied == 0) return;
    out.append(json, copied, std::string::npos);
    json = std::move(out);
}

}  // namespace demo
