/*
 * Builds the short author row at fixed places out of the shared row parts. Setup refills the user
 * line and the strip without moving anything, so the static height alone decides how much of the
 * layout the row has room for.
 */
#include "Post/TieZiMasterCell_2.h"

#include "Core/PraiseInfo.h"
#include "Post/TieZiMasterRowParts.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

TieZiMasterCell_2::TieZiMasterCell_2() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiMasterCell_2> TieZiMasterCell_2::create() {
    auto cell = makeScreenWideCell<TieZiMasterCell_2>(119);
    auto& c = *cell;
    const double W = c.bounds().width();
    auto& content = *c.contentView();
    c.user_ = TieZiMasterRowParts::makeUserRow(
        content, W,
        {.view = {0, 10, W, 31}, .head = {10, 0, 30, 30}, .name = {48, 7, 200, 16}, .nameSize = 13, .timeX = W - 110},
        fnd::bindWeak(cell.get(), &TieZiMasterCell_2::actionUserHeadView));
    TieZiMasterRowParts::addBand(content, 51, W);
    c.strip_ = TieZiMasterRowParts::makeHookedStrip(content, 61, W);
    return cell;
}

void TieZiMasterCell_2::setupTieZiMasterCell_2User(const User& user, const PraiseInfo& praise,
                                                   int64_t praiseTotal, int64_t time, bool) {
    setSelectionStyle(SelectionStyle::None);
    userDic_ = user;
    TieZiMasterRowParts::fillUserRow(user_, user, time);
    oldPraiseTotal_ = praiseTotal;
    // A negative total shows as 0, while oldPraiseTotal_ keeps the number as it was passed in.
    TieZiMasterRowParts::fillHookedStrip(strip_, praiseTotal < 0 ? 0 : praiseTotal, praise, false);
}

// The strip starts at 61 and is 58 high, which gives 119. Without users the row ends below the
// band at 61, or where the band begins at 51.
int32_t TieZiMasterCell_2::tieZiMasterCell_2HeightPraise(const PraiseInfo& praise, bool showSplitLine) {
    if (!praise.users().empty()) return 119;
    return showSplitLine ? 61 : 51;
}

void TieZiMasterCell_2::actionUserHeadView() {
    if (userHeadAction_ && userDic_.exists()) userHeadAction_(userDic_);
}

}  // namespace zarv
