#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class ActionSheet;
class AlertBox;

// Told which button was tapped, then about the dismissal. Held weakly.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int64_t buttonIndex) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int64_t buttonIndex) {}
};

// The classic sheet of choices from the bottom: the destructive button first, then the others,
// then cancel, apart under them, whatever the order they were added in (button indexes stay those
// of the adding). Shown over a view (covering its window); it keeps itself alive while shown.
class ActionSheet : public View {
public:
    static std::shared_ptr<ActionSheet> create(const std::string& title, const std::weak_ptr<ActionSheetDelegate>& delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
    ActionSheet();
    ~ActionSheet() override;

    const std::string& title() const { return title_; }
    int64_t addButtonWithTitle(const std::string& title);
    int64_t numberOfButtons() const { return static_cast<int64_t>(titles_.size()); }
    std::string buttonTitleAtIndex(int64_t i) const;
    int64_t cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int64_t i) { cancelIndex_ = i; }
    int64_t destructiveButtonIndex() const { return destructiveIndex_; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ActionSheetDelegate>& d) { delegate_ = d; }
    void setClickedHandler(std::function<void(ActionSheet&, int64_t)> h) { handler_ = std::move(h); }

    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int64_t index, bool animated);
    void userClickButton(int64_t index);
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    // The box on screen while shown (its buttons in the order they show).
    std::shared_ptr<AlertBox> box() const { return box_; }

private:
    std::string title_;
    std::vector<std::string> titles_;
    int64_t cancelIndex_ = -1;
    int64_t destructiveIndex_ = -1;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::function<void(ActionSheet&, int64_t)> handler_;
    std::shared_ptr<AlertBox> box_;
    bool visible_ = false;
};

}  // namespace ui
