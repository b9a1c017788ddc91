/*
 * Lays out the full author row as a stack of blocks and routes its taps. create() builds the
 * blocks once, at their places for an author with no items; setup then refills them, restacks them
 * from the top down and keeps the records that the tap handlers pass to the callbacks. The row
 * height is worked out apart from the views, by a static sum that has to be kept in step with this
 * stacking.
 */
#include "Post/TieZiMasterCell.h"

#include <algorithm>
#include <cstdio>

#include "Core/PraiseInfo.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Category/ViewAddition.h"
#include "Post/TieZiMasterRowParts.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {
// W × 0.15 as the single-precision factor gives it.
double itemSide(double W) { return W * static_cast<double>(0.15f); }
}  // namespace

TieZiMasterCell::TieZiMasterCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiMasterCell> TieZiMasterCell::create() {
    auto cell = makeScreenWideCell<TieZiMasterCell>(266);
    auto& c = *cell;
    const double W = c.bounds().width();
    auto& content = *c.contentView();
    // The handler ends up inside the cell's own views, so it goes through bindWeak with a raw
    // pointer; a captured shared_ptr would make the cell keep itself alive.
    c.user_ = TieZiMasterRowParts::makeUserRow(
        content, W, {.view = {10, 10, W - 20, 30}, .head = {0, 5, 20, 20}, .name = {28, 8, 200, 14}, .timeX = W - 130},
        fnd::bindWeak(cell.get(), &TieZiMasterCell::actionUserHeadView));
    // Start places without items: 40 + 23 = 63 for the community row, + 57 = 120 for the band, +
    // 10 = 130 for the strip.
    c.buildRenZhengRow(W);
    c.buildCommunityRow(W);
    c.band_ = TieZiMasterRowParts::addBand(content, 120, W);
    c.strip_ = TieZiMasterRowParts::makeHookedStrip(content, 130, W);
    TieZiMasterRowParts::hairline(*c.strip_.view, {0, 57.5, W, 0.5});
    return cell;
}

// The verification line, with its icon and the pictures under it.
void TieZiMasterCell::buildRenZhengRow(double W) {
    renZhengView_ = kitView(*contentView(), {.frame = {0, 40, W, 23}, .id = "author.verified"});
    renZhengLab_ = kitLabel(*renZhengView_, {.frame = {10, 0, 200, 16}, .size = 12, .id = "author.verifiedText"});
    renZhengIcon_ = kitImageView(*renZhengView_, {.frame = {0, 2, 12, 12}});
    renZhengIamgeView_ = kitView(*renZhengView_, {.frame = {10, 26, W - 20, 60}, .id = "author.verifiedPictures"});
}

// The community the post is in: its head, its name and an arrow.
void TieZiMasterCell::buildCommunityRow(double W) {
    comView_ = kitView(*contentView(), {.frame = {0, 63, W, 57}});
    comView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](TieZiMasterCell& self, ui::GestureRecognizer&) { self.actionComZoom(); })));
    comView_->setUserInteractionEnabled(true);
    TieZiMasterRowParts::hairline(*comView_, {10, 0, W - 20, 0.5});
    comHeadView_ = kitImageView(*comView_, {.frame = {10, 13, 30, 30}, .cornerRadius = 15, .clips = true});
    comNameLab_ = kitLabel(*comView_, {.frame = {50, 20, W - 100, 16}, .size = 12, .id = "circle.title"});
    kitImageView(*comView_, {.frame = {W - 18, 22, 8, 13}});
}

void TieZiMasterCell::setupTieZiMasterCellUser(const User& user, uint64_t zarvTotal, const RecordList<RelatedItem>& zarvs,
                                               const PraiseInfo& praise, uint64_t praiseTotal, const User& comDic,
                                               int64_t time, bool showSplitLine) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    comMessageDic_ = comDic;
    userDic_ = user;
    TieZiMasterRowParts::fillUserRow(user_, user, time);

    setWidth(*renZhengLab_, 200);
    char text[64];
    // The text follows zarvTotal while the pictures follow the list, so a total of 12 with five
    // records reads 12 over five pictures.
    if (zarvTotal != 0)
        std::snprintf(text, sizeof text, "Ta的认证Zarv(%lu)", static_cast<unsigned long>(zarvTotal));
    else
        std::snprintf(text, sizeof text, "Ta暂无认证Zarv");
    renZhengLab_->setText(text);
    // Shrinks the label to its text before the icon is placed, because the icon sits 3 points
    // after the label's right edge.
    setSize(*renZhengLab_, renZhengLab_->sizeThatFits({0, 0}));
    setLeft(*renZhengIcon_, right(*renZhengLab_) + 3);
    // A second setup of the same cell would otherwise stack new pictures on the old ones.
    removeAllSubviews(*renZhengIamgeView_);
    zarvsArray_ = zarvs;
    const size_t count = zarvs.size();
    if (count > 0) {
        // At W = 375 the side is 56.25, cut to 56, and the gap is (375 - 20 - 15 - 280) × 0.25 =
        // 15, so five pictures start at 0, 71, 142, 213 and 284.
        const double S = static_cast<int64_t>(itemSide(W));
        setHeight(*renZhengView_, S + 46);
        setHeight(*renZhengIamgeView_, S);
        const double gap = static_cast<int64_t>((W - 20 - 15 - 5 * S) * 0.25);
        for (size_t i = 0; i < std::min<size_t>(count, 5); ++i) {
            auto item = kitImageView(*renZhengIamgeView_, {.frame = {static_cast<double>(i) * (S + gap), 0, S, S}});
            item->setImageWithURL(zarvs.at(i).head(), ui::Image::named("默认图500.png"));
            // The tag is the index into zarvsArray_, which the tap handler reads back.
            item->setTag(static_cast<int64_t>(i));
            item->addGestureRecognizer(
                std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, &TieZiMasterCell::actionZarvHeadView)));
            item->setUserInteractionEnabled(true);
        }
    } else {
        setHeight(*renZhengView_, 23);
    }
    // Each top is read from the bottom of the block above, so the order matters and the verified
    // block's height must be set first. A hidden band still keeps its 10 points.
    setTop(*comView_, bottom(*renZhengView_));
    comHeadView_->setImageWithURL(comDic.head(), ui::Image::named("默认图100.png"));
    comNameLab_->setText(comDic.nick());
    setTop(*band_, bottom(*comView_));
    band_->setHidden(!showSplitLine);
    setTop(*strip_.view, bottom(*band_));

    oldPraiseTotal_ = praiseTotal;
    TieZiMasterRowParts::fillHookedStrip(strip_, static_cast<int64_t>(praiseTotal), praise, true);
}

// Returns whole points, cutting the fraction. At W = 375 with items: 56.25 + 210 = 266.25, so 266.
// Without users the strip's 58 points go, and the band's 10 as well when it isn't shown: 208 or
// 198 with items, 138 or 128 without.
int32_t TieZiMasterCell::tieZiMasterCellHeightZarvs(const RecordList<RelatedItem>& zarvs, const PraiseInfo& praise,
                                                    bool showSplitLine, double W) {
    const bool items = !zarvs.empty();
    double h = items ? itemSide(W) + 14 + 70 + 57 + 10 + 59 : 196;
    if (praise.users().empty()) h -= showSplitLine ? 58 : 68;
    return static_cast<int32_t>(h);
}

void TieZiMasterCell::actionUserHeadView() {
    if (userHeadAction_ && userDic_.exists()) userHeadAction_(userDic_);
}

void TieZiMasterCell::actionZarvHeadView(ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    if (!view || !zarvHeadAction_) return;
    const int64_t i = view->tag();
    if (i >= 0 && static_cast<size_t>(i) < zarvsArray_.size()) zarvHeadAction_(zarvsArray_.at(static_cast<size_t>(i)));
}

void TieZiMasterCell::actionComZoom() {
    if (actionComZoom_ && comMessageDic_.exists()) actionComZoom_(comMessageDic_);
}

}  // namespace zarv
