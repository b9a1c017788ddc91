#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Widgets/ZCTradeInputView.h"
#include "Widgets/ZCTradeKeyboard.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// Told the password the user confirmed. Held weakly.
class ZCTradeViewDelegate {
public:
    virtual ~ZCTradeViewDelegate() = default;
    virtual void finish(const std::string& password) {}
};

// The full-screen trade-password entry: a dimmed cover, the numeric pad that slides up from the
// bottom edge and the card with six cells near the top. The pad, the card and the widget talk by
// direct calls between their own views. Confirming six digits hands them to the delegate's
// finish() and then to the finish callback, clears the digits, lowers the pad and removes the
// widget; cancelling asks "是否退出?" first ("否" goes back with the digits kept, "是" clears
// them and removes the widget). A tap on the cover lowers or raises the pad.
class ZCTradeView : public ui::View, public ui::AlertViewDelegate {
public:
    static constexpr double kAnimationSeconds = 0.3;

    // A widget as large as the screen, whatever frame is asked for.
    static std::shared_ptr<ZCTradeView> tradeView();
    explicit ZCTradeView(ui::Rect frame = {});

    // Shows the widget in the application's last window.
    void show();
    void showInView(const std::shared_ptr<ui::View>& view);
    void showKeyboard();
    void hidenKeyboard(std::function<void()> completion);
    void coverClick();
    // The pad's hide key, the card's cancel and confirm.
    void ok();
    void cancle();
    void inputViewOk(const std::string& password);
    void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
    void layoutSubviews() override;

    // The card's top once the pad is up, for a screen height.
    static double cardTopForScreenHeight(double height);

    std::shared_ptr<ZCTradeViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ZCTradeViewDelegate>& d) { delegate_ = d; }
    using Finish = std::function<void(const std::string& password)>;
    void setFinish(Finish finish) { finish_ = std::move(finish); }
    std::shared_ptr<ZCTradeKeyboard> keyboard() const { return keyboard_.lock(); }
    std::shared_ptr<ZCTradeInputView> inputView() const { return inputView_.lock(); }
    std::shared_ptr<ui::Button> cover() const { return cover_.lock(); }
    bool keyboardShow() const { return keyboardShow_; }

private:
    void build();

    std::weak_ptr<ZCTradeViewDelegate> delegate_;
    Finish finish_;
    std::weak_ptr<ZCTradeKeyboard> keyboard_;
    std::weak_ptr<ZCTradeInputView> inputView_;
    std::weak_ptr<ui::Button> cover_;
    bool keyboardShow_ = false;
};

}  // namespace zarv
