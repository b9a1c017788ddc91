#pragma once

#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "ui/View.h"

namespace ui {

class Label;

// A one-line notice over the status bar, shown as an overlay of the key window and dismissed
// after 1.5 s on the run loop clock (a newer notice replaces the one on screen).
class StatusBarNotice : public View {
public:
    enum class Style { Default, Success, Error, Warning };
    static constexpr double kDefaultDuration = 1.5;

    StatusBarNotice();
    ~StatusBarNotice() override;

    static std::shared_ptr<StatusBarNotice> show(const std::string& text, Style style = Style::Default,
                                                 double seconds = kDefaultDuration);
    static std::shared_ptr<StatusBarNotice> current();
    static void dismissCurrent();

    const std::string& text() const { return text_; }
    Style style() const { return style_; }
    std::string displayedText() const override { return text_; }
    void dismiss();

private:
    std::string text_;
    Style style_ = Style::Default;
    std::shared_ptr<Label> label_;
    std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
