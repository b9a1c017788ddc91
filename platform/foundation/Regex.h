#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// ICU regular expressions over UTF-8 text. Positions and lengths of matches are in UTF-16
// units, as the platform's ranges are.
class Regex {
public:
    enum Options : unsigned {
        None = 0,
        CaseInsensitive = 1u << 0,
        DotMatchesLineSeparators = 1u << 1,
        AnchorsMatchLines = 1u << 2,
    };

    struct Range {
        size_t location = 0;
        size_t length = 0;
    };

    // A compiled pattern; isValid() is false (and error() says why) for a malformed one, and every
    // match on an invalid pattern answers no match. Safe to use from several threads at once.
    explicit Regex(std::string_view pattern, unsigned options = None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool isValid() const { return pattern_ != nullptr; }
    const std::string& error() const { return error_; }

    // The whole text matches.
    bool matches(std::string_view text) const;
    // Some part of the text matches.
    bool find(std::string_view text) const;
    std::optional<Range> firstMatch(std::string_view text) const;
    std::vector<Range> allMatches(std::string_view text) const;
    // Every match replaced by the template ($1 names a group).
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

    // One-off forms that compile the pattern for the call.
    static bool matches(std::string_view pattern, std::string_view text, unsigned options = None);
    static bool find(std::string_view pattern, std::string_view text, unsigned options = None);

private:
    struct Pattern;
    std::unique_ptr<Pattern> pattern_;
    std::string error_;
};

}  // namespace fnd
