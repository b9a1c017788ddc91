#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace zarv {

class JiazaiMoreViewCell;

class JiazaiMoreViewCellDelegate {
public:
    virtual ~JiazaiMoreViewCellDelegate() = default;
    virtual void jiazaiMoreViewCell(JiazaiMoreViewCell& cell, ui::Button& btn) = 0;
};

// The load-more row: a centred button "点击加载更多  (n)" and a spinner beside it that the page
// runs while it fetches more. Make it with create() (its layout is built in code).
class JiazaiMoreViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JiazaiMoreViewCell";

    static std::shared_ptr<JiazaiMoreViewCell> create();
    static double jiazaiMoreCellHeight() { return 50; }

    JiazaiMoreViewCell();

    void setupMoreBtnNum(int64_t count);
    void moreBtnClick(ui::Button& sender);

    std::shared_ptr<ui::Button> moreBtn() const { return moreBtn_.lock(); }
    const std::shared_ptr<ui::ActivityIndicator>& juhua() const { return juhua_; }
    std::shared_ptr<JiazaiMoreViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<JiazaiMoreViewCellDelegate>& d) { delegate_ = d; }
    // Kept for the page; the cell never calls it.
    const std::function<void()>& actionMoreBtn() const { return actionMoreBtn_; }
    void setActionMoreBtn(std::function<void()> f) { actionMoreBtn_ = std::move(f); }

private:
    void awakeFromNib();

    std::weak_ptr<ui::Button> moreBtn_;
    std::shared_ptr<ui::ActivityIndicator> juhua_;
    std::weak_ptr<JiazaiMoreViewCellDelegate> delegate_;
    std::function<void()> actionMoreBtn_;
};

}  // namespace zarv
