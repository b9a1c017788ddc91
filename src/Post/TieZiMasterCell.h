#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Post/TieZiMasterRowParts.h"
#include "foundation/Value.h"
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
    using DictAction = std::function<void(const fnd::Value&)>;

    static std::shared_ptr<TieZiMasterCell> create();
    TieZiMasterCell();

    void setupTieZiMasterCellUser(const fnd::Value& user, uint64_t zarvTotal, const fnd::Value& zarvs,
                                  const fnd::Value& praise, uint64_t praiseTotal, const fnd::Value& comDic, int64_t time,
                                  bool showSplitLine);
    // The row's height in a list W wide.
    static int32_t tieZiMasterCellHeightZarvs(const fnd::Value& zarvs, const PraiseInfo& praise, bool showSplitLine, double W);

    void actionUserHeadView();
    void actionZarvHeadView(ui::GestureRecognizer& recognizer);
    void actionComZoom();
    void setUserHeadAction(DictAction f) { userHeadAction_ = std::move(f); }
    void setZarvHeadAction(DictAction f) { zarvHeadAction_ = std::move(f); }
    void setActionComZoom(DictAction f) { actionComZoom_ = std::move(f); }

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
    fnd::Value comMessageDic_, userDic_, zarvsArray_;
    uint64_t oldPraiseTotal_ = 0;
    DictAction userHeadAction_, zarvHeadAction_, actionComZoom_;
};

}  // namespace zarv
