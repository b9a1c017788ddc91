#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One line of a simulator script: the command's name and its arguments (quoted texts without
// their quotes; for `push`, the rest of the line as written).
struct SimCommand {
    // The word before a quoted name that makes a target a picture (`tap picture "video/v5.png"`).
    static constexpr const char* kPicture = "picture";

    int line = 0;
    std::string name;
    std::vector<std::string> args;
    // The line as written (for messages).
    std::string source;
};

// Reads a script, one command a line. Blank lines and lines starting with '#' are skipped.
// Arguments are words or texts in double quotes (\" and \\ inside them stand for " and \).
//
//   wait S | tap TARGET | longpress TARGET | scrollto SHOWN | back | type "TEXT" | return | scroll DX DY | pull
//   alert "BUTTON" | shot NAME | dump NAME | url "URL" | push JSON | background | foreground
//   open "NAME" | vendor SERVICE ANSWER | drag X1 Y1 X2 Y2 | typecode
//
// SHOWN is what a person looks for on the screen: "TEXT", or picture "NAME" (a picture whose address
// ends in NAME); a TARGET is SHOWN or a point X Y.
//
// Every line is checked before anything runs: an unknown command, a missing or extra argument,
// or a number that is not one fails the whole script with "line N: ..." in error.
class SimScript {
public:
    static std::optional<std::vector<SimCommand>> parse(std::string_view text, std::string* error = nullptr);
    // A number argument (finite); nothing when the text is not one.
    static std::optional<double> number(const std::string& text);
};

}  // namespace sim
