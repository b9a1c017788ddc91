#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TimerHandle.h"
#include "ui/View.h"

namespace sim {

// A text message that reached the phone.
struct TextMessage {
    std::string mobile;
    std::string text;
};

// The phone's text messages, as the demo server sends them: it writes each as a line of its log,
// "SMS to NUMBER: TEXT" (zarv-demo-server). Reads the lines the log gains from where it stopped,
// beginning at its end when made (the messages sent before the phone was on are not its); a line
// not ended yet waits for the rest of it.
class TextMessageLog {
public:
    explicit TextMessageLog(std::filesystem::path file);
    std::vector<TextMessage> newMessages();
    // A line of the log, when it is a text message.
    static std::optional<TextMessage> parse(std::string_view line);

private:
    std::filesystem::path file_;
    uint64_t offset_ = 0;
    std::string partial_;
};

// The code a text message brings: its first run of four to eight digits.
std::optional<std::string> codeOf(const std::string& text);

// A text message as the phone shows it coming, a banner over the top of the screen: "信息" and
// "现在", its sender and its text (two lines at most). It takes no touches, and goes by itself
// kShownSeconds after it came (on the run loop's clock).
class TextMessageBanner : public ui::View {
public:
    static constexpr double kShownSeconds = 4;
    static constexpr const char* kSender = "109000000888";

    TextMessageBanner();
    // Shows message over the key window, in place of a banner shown before it.
    static void show(const TextMessage& message);

private:
    void fill(const TextMessage& message);

    fnd::TimerHandle gone_;
};

}  // namespace sim
