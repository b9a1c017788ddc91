#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Post/TieZiMasterRowParts.h"
#include "Core/PraiseInfo.h"
#include "Core/RecordView.h"
#include "Core/RelatedItem.h"
#include "Core/User.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The full author row: avatar, name and time, the author's certified items, a circle link and
// the strip of users hooked on the post.
class TieZiMasterCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiMasterCell";
    using UserAction = std::function<void(const User&)>;
    using ItemAction = std::function<void(const RelatedItem&)>;

    static std::shared_ptr<TieZiMasterCell> create();
    TieZiMasterCell();

    // The author, the certified items, the likes and the circle (read by its head and nick).
    void setupTieZiMasterCellUser(const User& user, uint64_t zarvTotal, const RecordList<RelatedItem>& zarvs,
                                  const PraiseInfo& praise, uint64_t praiseTotal, const User& comDic, int64_t time,
                                  bool showSplitLine);
    // The row's height in a list W wide.
    static int32_t tieZiMasterCellHeightZarvs(const RecordList<RelatedItem>& zarvs, const PraiseInfo& praise, bool showSplitLine, double W);

    void actionUserHeadView();
    void actionZarvHeadView(ui::GestureRecognizer& recognizer);
    void actionComZoom();
    void setUserHeadAction(UserAction f) { userHeadAction_ = std::move(f); }
    void setZarvHeadAction(ItemAction f) { zarvHeadAction_ = std::move(f); }
    void setActionComZoom(UserAction f) { actionComZoom_ = std::move(f); }

    uint64_t oldPraiseTotal() const { return oldPraiseTotal_; }

private:
    void buildRenZhengRow(double W);
    void buildCommunityRow(double W);

    TieZiMasterRowParts::UserRow user_;
    std::shared_ptr<ui::View> renZhengView_;
    std::shared_ptr<ui::Label> renZhengLab_;
    std::shared_ptr<ui::ImageView> renZhengIcon_;
    std::shared_ptr<ui::View> renZhengIamgeView_;
    std::shared_ptr<ui::View> comView_;
    std::shared_ptr<ui::ImageView> comHeadView_;
    std::shared_ptr<ui::Label> comNameLab_;
    std::shared_ptr<ui::View> band_;
    TieZiMasterRowParts::HookedStrip strip_;
    User comMessageDic_, userDic_;
    RecordList<RelatedItem> zarvsArray_;
    uint64_t oldPraiseTotal_ = 0;
    UserAction userHeadAction_;
    ItemAction zarvHeadAction_;
    UserAction actionComZoom_;
};

}  // namespace zarv
