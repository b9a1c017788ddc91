/*
 * Runs a page on which one text is written and handed to a callback. Loading the view sets up the
 * bar, starts watching the keyboard and gives the text view the focus; each keyboard notice then
 * refits the text view. btnRight delivers the text and pops, while btnLeft reaches back(),
 * directly or after a confirmation, and pops without calling the callback.
 */
#include "Widgets/TextInputViewController.h"

#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ShowConfirm.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"

namespace zarv {

namespace {

// The text view's top edge, shared by its first frame and the one fitted to the keyboard, so only
// its height changes between them on a page of the same size.
constexpr double kTop = 65;

}  // namespace

TextInputViewController::TextInputViewController() = default;

TextInputViewController::~TextInputViewController() = default;

void TextInputViewController::setupTextInputComplete(TextInputComplete complete, std::optional<std::string> title,
                                                     std::optional<std::string> rightStr) {
    // The title and right-hand text are read in viewDidLoad, so they must be set before anything
    // loads the view, setPlaceholder included. The callback is read only when btnRight runs.
    titleStr_ = std::move(title);
    rightStr_ = std::move(rightStr);
    textInputComplete_ = std::move(complete);
}

const std::shared_ptr<ui::TextView>& TextInputViewController::myTextView() {
    // Asked for before the page has loaded (a placeholder set before it opens), loading the view
    // builds it: viewDidLoad asks for it.
    const auto page = view();
    // Tested after view() has returned, because viewDidLoad may just have made the text view; an
    // earlier test could lead to a second one.
    if (!myTextView_) {
        const ui::Rect b = page->bounds();
        myTextView_ = std::make_shared<ui::TextView>(ui::Rect{10, kTop, b.width() - 20, b.height() - kTop});
        myTextView_->setBackgroundColor(ui::Color::clear());
        myTextView_->setFont(ui::Font::systemFont(14));
        myTextView_->setTextColor(rgb(32, 32, 32));
        myTextView_->setPlaceholderColor(rgb(170, 170, 170));
        page->addSubview(myTextView_);
    }
    return myTextView_;
}

void TextInputViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    auto bar = headNavigationView();
    bar->setupRightStr(rightStr_.value_or("关闭"));
    if (titleStr_) bar->setTitle(*titleStr_);
    bar->changeStyle(kHeadNavigationStyleLight);
    // Comes before the focus request, so that the notice for the keyboard it brings up is not
    // missed.
    observeKeyboard();
    myTextView()->becomeFirstResponder();
}

void TextInputViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    // Back on screen after a back swipe that was let go early.
    observeKeyboard();
}

void TextInputViewController::viewDidDisappear(bool animated) {
    QAVBaseViewController::viewDidDisappear(animated);
    // However the page left (a back swipe included), it no longer watches the keyboard.
    stopObservingKeyboard();
}

void TextInputViewController::observeKeyboard() {
    // Both viewDidLoad and viewWillAppear call this; the check keeps it to one registration.
    if (keyboardObserver_.isActive()) return;
    keyboardObserver_ = env().notifications().addObserver(
        ui::Keyboard::kWillShowNotification,
        fnd::bindWeak(this, &TextInputViewController::textInputViewControllerKeyboardWillShow));
}

void TextInputViewController::textInputViewControllerKeyboardWillShow(const fnd::Notification& notification) {
    const double keyboardHeight = notification.userInfo.get("frameEnd").get("height").doubleValue();
    const double duration = notification.userInfo.get("animationDuration").doubleValue();
    const ui::Rect page = view()->bounds();
    // On a page of 375 by 667 with a keyboard 258 high, the text view becomes 355 wide and 667 -
    // 65 - 258 = 344 high.
    const ui::Rect target{10, kTop, page.width() - 20, page.height() - kTop - keyboardHeight};
    ui::Animation::animateWithDuration(duration, fnd::bindWeak(this, [target](TextInputViewController& self) {
        self.myTextView()->setFrame(target);
    }));
}

void TextInputViewController::btnRight() {
    stopObservingKeyboard();
    view()->endEditing(true);
    // Holds the page until pop() is done, even if the callback releases the last other reference
    // to it.
    auto keep = shared_from_this();
    const std::string text = myTextView()->text();
    if (textInputComplete_) {
        // Called through a copy, so the callback may replace textInputComplete_ while it runs.
        auto complete = textInputComplete_;
        complete(text);
    }
    pop();
}

void TextInputViewController::btnLeft() {
    // An empty text has nothing to lose, so it leaves without asking.
    if (needRepeatConfirmation_ && !myTextView()->text().empty()) {
        showConfirm("退出", "是否放弃编辑？这样内容将不保存", "放弃编辑", fnd::bindWeak(this, &TextInputViewController::back),
                    "继续编辑");
        return;
    }
    back();
}

void TextInputViewController::back() {
    stopObservingKeyboard();
    view()->endEditing(true);
    pop();
}

}  // namespace zarv
