/*
 * Connects the logout row to its owner: the row reports a tap, and what logging out means is left
 * to the delegate.
 */
#pragma once

#include <memory>

#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace zarv {

class TuichuViewCell;

class TuichuViewCellDelegate {
public:
    virtual ~TuichuViewCellDelegate() = default;
    // The empty body lets a delegate leave this out.
    virtual void tuichuViewCellBtnClick(TuichuViewCell&, ui::Button&) {}
};

// The logout row of the settings (100 points): the "退出登录" button; the row itself does nothing.
class TuichuViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TuichuViewCell";
    static constexpr double kHeight = 100;

    static std::shared_ptr<TuichuViewCell> create();
    TuichuViewCell();

    void tuichuBtnClick(ui::Button& sender);
    // Null once the owner is gone, so test the result before using it.
    std::shared_ptr<TuichuViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TuichuViewCellDelegate>& d) { delegate_ = d; }

private:
    std::shared_ptr<ui::Button> tuichuBtn_;
    // Weak, so the row does not keep its owner alive.
    std::weak_ptr<TuichuViewCellDelegate> delegate_;
};

}  // namespace zarv
