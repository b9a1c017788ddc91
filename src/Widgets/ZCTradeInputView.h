#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

class ZCTradeInputView;

// Told of the card's buttons, both optional. Held weakly.
class ZCTradeInputViewDelegate {
public:
    virtual ~ZCTradeInputViewDelegate() = default;
    virtual void tradeInputViewCancleBtnClick(ZCTradeInputView& view, ui::Button& button) {}
    virtual void tradeInputViewOkBtnClick(ZCTradeInputView& view, ui::Button& button) {}
};

// The card of the trade-password entry: the title, six cells with a dot per digit entered, and
// the cancel and confirm buttons (confirm is enabled exactly when six digits are in). It draws
// itself. Its buttons go to its delegate and to the handlers its owner (the trade widget) sets.
class ZCTradeInputView : public ui::View {
public:
    static constexpr int64_t kCancelTag = 10000;
    static constexpr int64_t kOkTag = 20000;
    static constexpr size_t kDigits = 6;
    static constexpr const char* kTitle = "请输入交易密码";

    static std::shared_ptr<ZCTradeInputView> create();
    explicit ZCTradeInputView(ui::Rect frame = {});
    ~ZCTradeInputView() override;

    // A digit from the pad; a seventh is ignored.
    void number(int64_t digit);
    void deleteDigit();
    // Empties the digits (overwritten first).
    void clearNums();
    void btnClick(ui::Button& button);
    void layoutSubviews() override;
    void paint(ui::Painter& painter) const override;
    std::string displayedText() const override { return kTitle; }

    const std::vector<int64_t>& nums() const { return nums_; }
    std::shared_ptr<ui::Button> okBtn() const { return okBtn_.lock(); }
    std::shared_ptr<ui::Button> cancleBtn() const { return cancleBtn_.lock(); }
    std::shared_ptr<ZCTradeInputViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ZCTradeInputViewDelegate>& d) { delegate_ = d; }

    // The owner's handlers, called after the delegate: cancel, and confirm with the password.
    std::function<void()> onCancel;
    std::function<void(std::string& password)> onOk;

private:
    void build();
    void setNeedsDisplay();

    std::vector<int64_t> nums_;
    std::weak_ptr<ui::Button> okBtn_;
    std::weak_ptr<ui::Button> cancleBtn_;
    std::weak_ptr<ZCTradeInputViewDelegate> delegate_;
    int64_t redraws_ = 0;
};

}  // namespace zarv
