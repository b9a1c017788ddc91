/*
 * Turns lines added to a log file into text messages, finds the code in a message's text and shows
 * a message as a banner on the key window. newMessages() reads the bytes past offset_, joins them
 * to the unfinished line in partial_ and hands each complete line to parse(). The banner side
 * knows nothing of the log: show() takes one message, and a main-loop timer takes the banner down
 * again.
 */
#include "TextMessages.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "foundation/Timer.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Painter.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace sim {

namespace {

constexpr std::string_view kTextMessagePrefix = "SMS to ";

// The messages app's icon: a white speech bubble, its tail at the lower left, on a green tile.
class MessagesAppIcon : public ui::View {
public:
    using ui::View::View;

    void paint(ui::Painter& painter) const override {
        const double side = bounds().width();
        const ui::Color white = ui::Color::white();
        painter.fillRect(bounds(), ui::Color::rgba(0.2, 0.78, 0.35), side * 0.23);
        // The tail: a small square, turned, its corner out from under the bubble.
        painter.save();
        painter.translate(side * 0.29, side * 0.7);
        painter.rotate(0.35);
        painter.fillRect({-side * 0.1, -side * 0.1, side * 0.2, side * 0.2}, white);
        painter.restore();
        // The bubble: a round square flattened into an ellipse.
        painter.save();
        // Moved to the bubble's centre before scaling, so the flattening leaves that centre in
        // place: at side 15 the ellipse is 9.9 wide and 7.92 high.
        painter.translate(side * 0.5, side * 0.47);
        painter.scale(1, 0.8);
        const double r = side * 0.33;
        painter.fillRect({-r, -r, 2 * r, 2 * r}, white, r);
        painter.restore();
    }
};

}  // namespace

TextMessageLog::TextMessageLog(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    // With the error code a missing file doesn't throw; offset_ then stays 0, and a log created
    // later is read from its first byte.
    const auto size = std::filesystem::file_size(file_, ec);
    if (!ec) offset_ = size;
}

std::vector<TextMessage> TextMessageLog::newMessages() {
    std::vector<TextMessage> messages;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return messages;
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counts every byte read, an unfinished last line too: that line lives on in partial_ and must
    // not be read again.
    offset_ += added.size();
    partial_ += added;
    size_t start = 0;
    for (size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', start)) {
        if (auto message = parse(std::string_view(partial_).substr(start, end - start))) messages.push_back(std::move(*message));
        start = end + 1;
    }
    // Done after the loop, as start and end are positions in partial_. After "SMS to 1: a\nSMS"
    // one message is returned and "SMS" stays for the next call.
    partial_.erase(0, start);
    return messages;
}

std::optional<TextMessage> TextMessageLog::parse(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kTextMessagePrefix.size()) != kTextMessagePrefix) return std::nullopt;
    line.remove_prefix(kTextMessagePrefix.size());
    // The first ": " splits the line, so the text may hold more of them: "SMS to 123: code: 4567"
    // gives "123" and "code: 4567". An empty number is refused, an empty text is not.
    const size_t colon = line.find(": ");
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    return TextMessage{std::string(line.substr(0, colon)), std::string(line.substr(colon + 2))};
}

std::optional<std::string> codeOf(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        if (text[at] < '0' || text[at] > '9') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end - at >= 4 && end - at <= 8) return text.substr(at, end - at);
        // Skips the whole run, so the tail of a longer number is never taken for a code:
        // "123456789 and 4821" gives "4821".
        at = end;
    }
    return std::nullopt;
}

TextMessageBanner::TextMessageBanner() : ui::View({8, 6, ui::Screen::main().bounds().width() - 16, 84}) {
    setBackgroundColor(ui::Color::white(0.97));
    setCornerRadius(13);
    setShadow({ui::Color::black(), 0.18, {0, 2}, 8});
    setUserInteractionEnabled(false);
}

void TextMessageBanner::fill(const TextMessage& message) {
    const double width = bounds().width();
    // The messages app's icon, its name and the time.
    addSubview(std::make_shared<MessagesAppIcon>(ui::Rect{12, 9, 15, 15}));
    auto label = [&](const std::string& text, ui::Rect frame, ui::Font font, ui::Color colour) {
        auto made = std::make_shared<ui::Label>(frame);
        made->setText(text);
        made->setFont(font);
        made->setTextColor(colour);
        addSubview(made);
        return made;
    };
    const ui::Color grey = ui::Color::white(0.45);
    label("信息", {33, 8, 100, 17}, ui::Font::systemFont(12), grey);
    label("现在", {width - 112, 8, 100, 17}, ui::Font::systemFont(12), grey)->setTextAlignment(ui::TextAlignment::Right);
    label(kSender, {12, 28, width - 24, 18}, ui::Font::boldSystemFont(14), ui::Color::black());
    auto text = label(message.text, {12, 46, width - 24, 34}, ui::Font::systemFont(13), ui::Color::black());
    text->setNumberOfLines(2);
}

void TextMessageBanner::show(const TextMessage& message) {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;
    // Walks a copy of the list, since removing a view changes the window's own list during the
    // loop.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(window->subviews()))
        if (std::dynamic_pointer_cast<TextMessageBanner>(view)) view->removeFromSuperview();
    auto banner = std::make_shared<TextMessageBanner>();
    banner->fill(message);
    window->addSubview(banner);
    // The banner holds the timer's handle, so the callback takes only a weak pointer and doesn't
    // keep the banner alive; if a newer message has already replaced it and it is gone, lock()
    // gives null and nothing happens.
    std::weak_ptr<TextMessageBanner> weak = banner;
    banner->gone_ = fnd::afterMain(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kShownSeconds)), [weak] {
        if (auto shown = weak.lock()) shown->removeFromSuperview();
    });
}

}  // namespace sim
