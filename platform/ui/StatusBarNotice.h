#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/Timer.h"
#include "ui/View.h"

namespace ui {

class Label;

// A one-line notice over the status bar, shown as an overlay of the key window and dismissed
// after 1.5 s on the run loop clock (a newer notice replaces the one on screen). A notice shown for
// 0 seconds stays until a newer one replaces it. A progress fraction shows as a bar along its
// bottom edge.
class StatusBarNotice : public View {
public:
    enum class Style { Default, Success, Error, Warning };
    static constexpr double kDefaultDuration = 1.5;

    StatusBarNotice();
    ~StatusBarNotice() override;

    static std::shared_ptr<StatusBarNotice> show(const std::string& text, Style style = Style::Default,
                                                 double seconds = kDefaultDuration);
    static std::shared_ptr<StatusBarNotice> current();
    // Told of every notice as it is shown (for the simulator's and the tests' records).
    static void setShowObserver(std::function<void(const std::shared_ptr<StatusBarNotice>&)> observer);
    static void dismissCurrent();

    const std::string& text() const { return text_; }
    Style style() const { return style_; }
    std::string displayedText() const override { return text_; }
    void dismiss();

    // The fraction done, 0 to 1; below 0 (the start) no bar is shown.
    double progress() const { return progress_; }
    void setProgress(double fraction);

private:
    std::string text_;
    Style style_ = Style::Default;
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> bar_;
    double progress_ = -1;
    std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
