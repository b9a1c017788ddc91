#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "foundation/ObserverToken.h"
#include "ui/TextView.h"

namespace zarv {

// The full-screen page for writing one text: a light navigation bar with a title and a right-hand
// action ("关闭" unless the opener names one) and a text view above the keyboard. The right-hand
// action hands the text (also an empty one) to the opener's callback and pops the page; the back
// button pops without a result, first asking "是否放弃编辑？这样内容将不保存" when the opener asked
// for confirmation and text was typed. The page watches the keyboard only while it is on screen.
class TextInputViewController : public QAVBaseViewController {
public:
    using TextInputComplete = std::function<void(const std::string& text)>;

    TextInputViewController();
    ~TextInputViewController() override;

    // Title and right-hand text, each absent to keep the bar's own.
    void setupTextInputComplete(TextInputComplete complete, std::optional<std::string> title,
                                std::optional<std::string> rightStr);
    void setupTextInputComplete(TextInputComplete complete) { textInputComplete_ = std::move(complete); }
    void setNeedRepeatConfirmation(bool need) { needRepeatConfirmation_ = need; }

    // The grey text the empty editing area shows ("写下你的评论…"): the opener's, none by default.
    void setPlaceholder(const std::string& placeholder) { myTextView()->setPlaceholder(placeholder); }

    // The editing area, made and added to the page's view on first use.
    const std::shared_ptr<ui::TextView>& myTextView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void btnRight() override;
    void btnLeft() override;
    void back();

    bool isObservingKeyboard() const { return keyboardObserver_.isActive(); }

private:
    void textInputViewControllerKeyboardWillShow(const fnd::Notification& notification);

    void observeKeyboard();
    void stopObservingKeyboard() { keyboardObserver_.reset(); }

    std::optional<std::string> rightStr_;
    std::optional<std::string> titleStr_;
    std::shared_ptr<ui::TextView> myTextView_;
    TextInputComplete textInputComplete_;
    bool needRepeatConfirmation_ = false;
    fnd::ObserverToken keyboardObserver_;
};

}  // namespace zarv
