/*
 * Turns script text into a list of checked commands, or into one message naming the first bad
 * line. The parser cuts the text into lines, looks each line's first word up in a table that gives
 * the shape of its arguments, splits the remainder into tokens and tests them against that shape.
 * Nothing is run here and no result is handed out in part: a bad last line discards the good ones
 * before it. Arguments stay strings even when they were checked as numbers.
 */
#include "SimScript.h"

#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

// Target: a text in double quotes, `picture "NAME"` or two numbers (a point); Shown: a text or
// `picture "NAME"`.
enum class Args { None, Text, Number, Target, Shown, TwoNumbers, FourNumbers, Name, TwoNames, Rest };

struct Spec {
    const char* name;
    Args args;
};

// A command is accepted by having a row here; its Args value picks the check in parse(). Names
// match exactly, upper and lower case told apart.
constexpr Spec kSpecs[] = {
    {"wait", Args::Number},       {"tap", Args::Target},       {"longpress", Args::Target},
    {"scrollto", Args::Shown},
    {"back", Args::None},         {"type", Args::Text},        {"scroll", Args::TwoNumbers},
    {"pull", Args::None},         {"alert", Args::Text},       {"camera", Args::Text},      {"shot", Args::Name},
    {"dump", Args::Name},         {"url", Args::Text},         {"push", Args::Rest},
    {"background", Args::None},   {"foreground", Args::None},  {"open", Args::Text},
    {"vendor", Args::TwoNames},   {"drag", Args::FourNumbers}, {"return", Args::None},
    {"typecode", Args::None},
};

// The pointer returned stays valid for the whole run because kSpecs has static storage. Null means
// the command is unknown.
const Spec* specFor(const std::string& name) {
    for (const auto& s : kSpecs)
        if (name == s.name) return &s;
    return nullptr;
}

struct Token {
    std::string text;
    // Kept because the quotes themselves are dropped: "12" and 12 give the same text, yet only the
    // second passes as a number.
    bool quoted = false;
};

// A line feed is absent because parse() has already cut at it; '\r' counts, so lines ending in CR
// LF read the same.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words and quoted texts; false with the reason when a quote is not closed.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // This branch takes both characters, so \" gives a quote that does not close the
                // text, and \\n gives a backslash and an n, not a line break. A backslash before
                // another character, as in \t, stays as written.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                else if (c == '\\' && i < line.size() && line[i] == 'n') c = '\n', ++i;  // a line break (the Send key)
                t.text += c;
            }
            if (!closed) {
                why = "a quoted text is not closed";
                return false;
            }
            if (i < line.size() && !isSpace(line[i])) {
                why = "a quoted text runs into the next word";
                return false;
            }
        } else {
            while (i < line.size() && !isSpace(line[i])) t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

std::optional<double> SimScript::number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so 12px leaves end short of the text's
    // end and is refused. An overflow such as 1e999 becomes infinity, which isfinite turns away
    // along with nan.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::vector<SimCommand>> SimScript::parse(std::string_view text, std::string* error) {
    std::vector<SimCommand> commands;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a further line break pos goes one past the end, which ends the loop. After a
        // final line break pos equals the size, giving one more empty line that is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;

        auto fail = [&](const std::string& why) -> std::optional<std::vector<SimCommand>> {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why + " (" + line + ")";
            return std::nullopt;
        };

        SimCommand cmd;
        cmd.line = lineNo;
        cmd.source = line;
        size_t nameEnd = 0;
        while (nameEnd < line.size() && !isSpace(line[nameEnd])) ++nameEnd;
        cmd.name = line.substr(0, nameEnd);
        const Spec* spec = specFor(cmd.name);
        if (!spec) return fail("unknown command \"" + cmd.name + "\"");

        std::string rest = trim(std::string_view(line).substr(nameEnd));
        // Taken before tokenizing, so that the quotes and backslashes of the JSON arrive
        // untouched.
        if (spec->args == Args::Rest) {
            if (rest.empty()) return fail(cmd.name + " needs an argument");
            cmd.args.push_back(rest);
            commands.push_back(std::move(cmd));
            continue;
        }
        std::vector<Token> tokens;
        std::string why;
        if (!tokenize(rest, tokens, why)) return fail(why);
        // Copied, not moved: the checks below still read the tokens.
        for (auto& t : tokens) cmd.args.push_back(t.text);

        // `picture "NAME"`: a picture whose address ends in NAME.
        auto picture = [&] {
            return tokens.size() == 2 && !tokens[0].quoted && tokens[0].text == SimCommand::kPicture && tokens[1].quoted &&
                   !tokens[1].text.empty();
        };
        auto numbers = [&](size_t n) {
            if (tokens.size() != n) return false;
            for (auto& t : tokens)
                if (t.quoted || !number(t.text)) return false;
            return true;
        };
        switch (spec->args) {
            case Args::None:
                if (!tokens.empty()) return fail(cmd.name + " takes no arguments");
                break;
            case Args::Text:
                if (tokens.size() != 1) return fail(cmd.name + " takes one text in double quotes");
                break;
            case Args::Name:
                if (tokens.size() != 1 || tokens[0].text.empty()) return fail(cmd.name + " takes one name");
                break;
            case Args::TwoNames:
                if (tokens.size() != 2 || tokens[0].text.empty() || tokens[1].text.empty())
                    return fail(cmd.name + " takes two names");
                break;
            case Args::Number:
                // numbers(1) must come first: it proves that the token exists and parses, so the
                // dereference is valid. wait 0 passes, wait -1 does not.
                if (!numbers(1) || *number(tokens[0].text) < 0) return fail(cmd.name + " takes a number of seconds");
                break;
            case Args::TwoNumbers:
                if (!numbers(2)) return fail(cmd.name + " takes two numbers");
                break;
            case Args::FourNumbers:
                if (!numbers(4)) return fail(cmd.name + " takes four numbers");
                break;
            case Args::Target:
                // One token passes, quoted or not. Two tokens are tried as a picture and then as a
                // point, so tap 10 20 is decided by numbers(2).
                if (tokens.size() == 1 || picture()) break;
                if (!numbers(2)) return fail(cmd.name + " takes a text in double quotes, picture \"NAME\" or two numbers");
                break;
            case Args::Shown:
                if ((tokens.size() == 1 && tokens[0].quoted) || picture()) break;
                return fail(cmd.name + " takes a text in double quotes or picture \"NAME\"");
            case Args::Rest: break;
        }
        commands.push_back(std::move(cmd));
    }
    return commands;
}

}  // namespace sim
