/*
 * Declares a cell that is made by create(), filled by the setup call and measured by a static
 * height that needs only the likes and the split-line flag, so a list can ask for it with no cell
 * at hand.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Post/TieZiMasterRowParts.h"
#include "Core/PraiseInfo.h"
#include "Core/User.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The short author row: avatar, name and time, and the strip of users hooked on the post.
class TieZiMasterCell_2 : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiMasterCell_2";
    using UserAction = std::function<void(const User&)>;

    static std::shared_ptr<TieZiMasterCell_2> create();
    TieZiMasterCell_2();

    void setupTieZiMasterCell_2User(const User& user, const PraiseInfo& praise, int64_t praiseTotal,
                                    int64_t time, bool showSplitLine);
    static int32_t tieZiMasterCell_2HeightPraise(const PraiseInfo& praise, bool showSplitLine);
    void actionUserHeadView();
    void setUserHeadAction(UserAction f) { userHeadAction_ = std::move(f); }

    int64_t oldPraiseTotal() const { return oldPraiseTotal_; }

private:
    TieZiMasterRowParts::UserRow user_;
    TieZiMasterRowParts::HookedStrip strip_;
    // Kept from the last setup so that a tap on the avatar can hand this user to userHeadAction_.
    User userDic_;
    int64_t oldPraiseTotal_ = 0;
    UserAction userHeadAction_;
};

}  // namespace zarv
