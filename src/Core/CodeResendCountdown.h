#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Timer.h"
#include "foundation/TimerHandle.h"
#include "ui/Button.h"
#include "ui/Color.h"

namespace zarv {

class QAVBaseViewController;

// The code button of a page that asks for an SMS code. A start asks the server for a code to the
// number and counts down one a second, "重发(60)" to "重发(1)", with the button disabled; the tick
// after the last count, or after a refused request, gives the button back ("获取动态密码").
// A code sent is announced on the page with "验证码已发送".
//
// A member of its page, which hands it the button once built. Its timer ends with it and the
// request's answers bind the page weakly, so it never keeps the page alive.
class CodeResendCountdown {
public:
    static constexpr int32_t kSeconds = 60;

    // The button in one state; `background` is shown as a plain image of that colour.
    struct Look {
        ui::Color title;
        ui::Color border;
        std::optional<ui::Color> background{};
    };
    struct Options {
        Look ready;
        Look counting;
    };

    CodeResendCountdown(QAVBaseViewController& page, Options options);
    CodeResendCountdown(const CodeResendCountdown&) = delete;
    CodeResendCountdown& operator=(const CodeResendCountdown&) = delete;

    // The button to drive, shown ready.
    void attach(std::shared_ptr<ui::Button> button);
    // Counts down from kSeconds, the first tick at once, and asks for a code to `mobile` (a number
    // the page has checked). A count under way starts again.
    void start(const std::string& mobile);
    // One second of the count: shows and lowers it; at 0 the button is ready and `timer` ends.
    void tick(fnd::Timer& timer);
    // The button ready at once and the count over (the code was taken).
    void finish();
    // Ends the count where it stands (the page is going).
    void stop() { timer_.stop(); }

    int32_t seconds() const { return seconds_; }
    bool isCountingDown() const { return timer_.isRunning(); }

private:
    void show(const Look& look, const std::string& title, bool enabled);
    void showReady();

    QAVBaseViewController& page_;
    Options options_;
    std::shared_ptr<ui::Button> button_;
    int32_t seconds_ = 0;
    fnd::TimerHandle timer_;
};

}  // namespace zarv
