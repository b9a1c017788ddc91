#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertBox;
class AlertView;
class TextField;

// Told which button was tapped, then about the dismissal. Held weakly.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int64_t buttonIndex) {}
    virtual void willDismissWithButtonIndex(AlertView&, int64_t buttonIndex) {}
    virtual void didDismissWithButtonIndex(AlertView&, int64_t buttonIndex) {}
};

// The classic alert: a title, a message and buttons (the cancel button first, index 0), shown as
// an overlay of the key window. It keeps itself alive while shown.
class AlertView : public View {
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             const std::weak_ptr<AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});
    AlertView();
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& m) { message_ = m; }
    int64_t addButtonWithTitle(const std::string& title);
    int64_t numberOfButtons() const { return static_cast<int64_t>(titles_.size()); }
    std::string buttonTitleAtIndex(int64_t i) const;
    int64_t cancelButtonIndex() const { return cancelIndex_; }
    int64_t firstOtherButtonIndex() const;
    Style alertViewStyle() const { return style_; }
    void setAlertViewStyle(Style s);
    // The input fields of the text-input styles (0: text or login, 1: password).
    std::shared_ptr<TextField> textFieldAtIndex(int64_t index) const;
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<AlertViewDelegate>& d) { delegate_ = d; }
    // A block called with the button index, after the delegate's clickedButtonAtIndex.
    void setClickedHandler(std::function<void(AlertView&, int64_t)> h) { handler_ = std::move(h); }

    void show();
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int64_t index, bool animated);
    // A tap on a button.
    void userClickButton(int64_t index);
    // The alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

private:
    std::string title_, message_;
    std::vector<std::string> titles_;
    int64_t cancelIndex_ = -1;
    Style style_ = Style::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::function<void(AlertView&, int64_t)> handler_;
    std::shared_ptr<AlertBox> box_;
    bool visible_ = false;
};

}  // namespace ui
