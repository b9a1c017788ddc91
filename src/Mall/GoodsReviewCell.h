#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Review.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// What the three rows that show one buyer's review share: the round avatar (a tap hands the
// reviewer's uid to userHeaderClick), the nick and level badge, the review text and the chips of
// the bought options. The rows differ in what they show above and below the review and in their
// fixed extra height.
class GoodsReviewCell : public ui::TableViewCell {
public:
    using UidAction = std::function<void(int64_t uid)>;

    // Top of the avatar within the review part, and of the text below it.
    static constexpr double kReviewTextTop = 58;

    // The text's height as the row sizes it: measured in system 13 at the whole-number part of
    // W − 30 with line spacing 3 and any number of lines (0 without text), then 3 less when the
    // text fits one line (below 26), in a list W wide.
    static double textHeightForList(const std::string& text, double W);
    // The top of the last line of chips for the options, laid out as the rows lay them out.
    static double chipsLastTop(const fnd::Value& standards, double W);
    // The text's and the chips' part of a review row's height (at least 15 for the chips).
    static double reviewHeight(const Review& review, double W);
    // Lays the review text into the label: one line without line spacing, more with 3; the label
    // is fitted to the text and made 3 higher. Without text the label is 0 high.
    static void setContentWithStr(const std::string& text, ui::Label& lab, double W);

    // Fills the review part from a review record.
    void fillReview(const Review& review);

    const std::shared_ptr<ui::ImageView>& honroImage() const { return honroImage_; }
    const std::shared_ptr<ui::View>& productView() const { return productView_; }
    double honorImageHeight() const { return honorImageHeight_; }
    double honorImageWidth() const { return honorImageWidth_; }
    double honorImageC() const { return honorImageC_; }
    double productViewHeight() const { return productViewHeight_; }
    void setUserHeaderClick(UidAction action) { userHeaderClick_ = std::move(action); }

    // Runs userHeaderClick with the reviewer's uid when it is set.
    void headTap();

protected:
    GoodsReviewCell(const std::string& reuseIdentifier);
    // Builds the review part with its avatar at top y of the content view, on the row's white
    // ground (the rows are not selectable).
    void buildReview(double top);
    // Moves the parts below the text after a fill (the text's and the chips' heights changed).
    virtual void layoutBelowReview() {}

private:
    void levelLoaded(const ui::ImagePtr& image, double height);

    std::shared_ptr<ui::ImageView> userHeader_;
    std::shared_ptr<ui::Label> userName_;
    std::shared_ptr<ui::ImageView> honroImage_;
    std::shared_ptr<ui::Label> evalutionLabel_;
    std::shared_ptr<ui::View> productView_;
    double honorImageHeight_ = 15;
    double honorImageWidth_ = 0;
    double honorImageC_ = 0;
    double productViewHeight_ = 12;
    int64_t hisUid_ = 0;
    uint64_t fillCount_ = 0;
    UidAction userHeaderClick_;
};

}  // namespace zarv
