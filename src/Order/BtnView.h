#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// The rating of a review line: five pill buttons in a row, spread evenly over the view's width.
// A tap on pill i (from 0) chooses the rating i + 1 and lights the pills up to it.
class BtnView : public ui::View {
public:
    static constexpr int kCount = 5;
    static constexpr double kButtonSize = 30;

    using ChangeBlock = std::function<void(int rating)>;

    // A row built as the cell's layout file builds it: the five buttons are made at once.
    static std::shared_ptr<BtnView> create(const ui::Rect& frame);
    explicit BtnView(const ui::Rect& frame);

    void awakeFromNib();
    void layoutSubviews() override;

    // The chosen rating, 1 to 5, or 0 for none. setBtnTag only stores the value.
    int btnTag() const { return btnTag_; }
    void setBtnTag(int tag) { btnTag_ = tag; }
    // Stores the rating and lights the pills up to it (a reused row showing its own line).
    void showRating(int rating);
    // Told of every rating a tap chooses.
    void setChangeBlock(ChangeBlock block) { changeBlock_ = std::move(block); }

    void btnClick(ui::Button& button);
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

private:
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    int btnTag_ = 0;
    ChangeBlock changeBlock_;
};

}  // namespace zarv
