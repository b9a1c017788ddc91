#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

class ZCTradeKeyboard;

// Told of the pad's keys, all optional. Held weakly.
class ZCTradeKeyboardDelegate {
public:
    virtual ~ZCTradeKeyboardDelegate() = default;
    virtual void tradeKeyboard(ZCTradeKeyboard& keyboard, int64_t number) {}
    virtual void tradeKeyboardOkBtnClick() {}
    virtual void tradeKeyboardDeleteBtnClick() {}
};

// The numeric pad of the trade-password entry: 1 2 3 / 4 5 6 / 7 8 9 / 隐藏 0 删除 in three
// columns, every key clicking with the system key sound as it is touched. Its keys go to its
// delegate and to the handlers its owner (the trade widget) sets.
class ZCTradeKeyboard : public ui::View {
public:
    static std::shared_ptr<ZCTradeKeyboard> create();
    explicit ZCTradeKeyboard(ui::Rect frame = {});

    void numBtnClick(ui::Button& button);
    void okBtnClick();
    void deleteBtnClick();
    // The key sound.
    static void playTock();
    void layoutSubviews() override;

    std::shared_ptr<ZCTradeKeyboardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ZCTradeKeyboardDelegate>& d) { delegate_ = d; }

    // The owner's handlers, called after the delegate.
    std::function<void(int64_t number)> onNumber;
    std::function<void()> onOk;
    std::function<void()> onDelete;

private:
    void build();

    std::vector<std::shared_ptr<ui::Button>> numBtns_;
    std::weak_ptr<ZCTradeKeyboardDelegate> delegate_;
};

}  // namespace zarv
