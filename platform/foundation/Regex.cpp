/*
 * Wraps ICU regular expressions behind UTF-8 strings. The constructor compiles the pattern once;
 * each search then converts its text to UTF-16 and makes a matcher of its own, so no search state
 * carries over between calls. ICU reports trouble through a status code, which is turned into a
 * plain "no match" or unchanged text.
 */
#include "foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace fnd {

// Defined here so that ICU types stay within this file.
struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> compiled;
};

namespace {

// Positions found in the converted text count UTF-16 units, not bytes: in "é1" the digit is at 1,
// though its UTF-8 byte offset is 2.
icu::UnicodeString regexUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

uint32_t icuFlags(unsigned options) {
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::DotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines) flags |= UREGEX_MULTILINE;
    return flags;
}

}  // namespace

Regex::Regex(std::string_view pattern, unsigned options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(regexUnicode(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        // pattern_ stays null after a failure, and the search methods test it first.
        error_ = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
        return;
    }
    pattern_ = std::make_unique<Pattern>();
    pattern_->compiled = std::move(compiled);
}

// Defaulted here, where Pattern is complete, because destroying the pointer to it needs the full
// type.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::matches(std::string_view text) const {
    if (!pattern_) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so the string is declared first and
    // outlives it.
    icu::UnicodeString input = regexUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(input, status));
    if (U_FAILURE(status)) return false;
    // The whole text has to match; find() accepts a match anywhere.
    bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

bool Regex::find(std::string_view text) const { return firstMatch(text).has_value(); }

std::optional<Regex::Range> Regex::firstMatch(std::string_view text) const {
    if (!pattern_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = regexUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    int32_t start = matcher->start(status);
    int32_t end = matcher->end(status);
    if (U_FAILURE(status)) return std::nullopt;
    // ICU's end is exclusive: digits at 2 and 3 of "ab12" give start 2, end 4 and the range {2,
    // 2}.
    return Range{static_cast<size_t>(start), static_cast<size_t>(end - start)};
}

std::vector<Regex::Range> Regex::allMatches(std::string_view text) const {
    std::vector<Range> out;
    if (!pattern_) return out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = regexUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(input, status));
    if (U_FAILURE(status)) return out;
    // Each find() resumes after the previous match and moves on past an empty one, so the loop
    // ends. An error midway keeps the ranges gathered so far.
    while (matcher->find(status) && U_SUCCESS(status)) {
        int32_t start = matcher->start(status);
        int32_t end = matcher->end(status);
        if (U_FAILURE(status)) break;
        out.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
    }
    return out;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!pattern_) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = regexUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(input, status));
    if (U_FAILURE(status)) return std::string(text);
    // ICU reads $1 in the replacement as a captured group and a backslash as an escape, so literal
    // ones need escaping.
    icu::UnicodeString result = matcher->replaceAll(regexUnicode(replacement), status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    result.toUTF8String(out);
    return out;
}

bool Regex::matches(std::string_view pattern, std::string_view text, unsigned options) {
    // Compiles the pattern on each call, and a broken pattern simply answers false; for repeated
    // use, keep a Regex.
    return Regex(pattern, options).matches(text);
}

bool Regex::find(std::string_view pattern, std::string_view text, unsigned options) {
    return Regex(pattern, options).find(text);
}

}  // namespace fnd
