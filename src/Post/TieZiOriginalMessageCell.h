#pragma once

#include <functional>
#include <memory>

#include "Post/TieZiOriginalMessageRowParts.h"
#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The writer card: a centred avatar, the name with a short appended tag on one centred line, and
// the description under it.
class TieZiOriginalMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiOriginalMessageCell";
    using UserAction = std::function<void(const User&)>;

    static std::shared_ptr<TieZiOriginalMessageCell> create();
    TieZiOriginalMessageCell();

    void setupTieZiOriginalMessageCell(const User& writer);
    // The row's height for the writer in a list W wide.
    static int32_t tieZiOriginalMessageCellHeight(const User& writer, double W);
    // The follow button's look: followed (non-zero) or not.
    void setupCare(int32_t state);
    void followBtnAction();

    const User& userDic() const { return userDic_; }

private:
    TieZiOriginalMessageRowParts::Writer writer_;
    std::shared_ptr<ui::Label> nameLab2_, contentLab_;
    TieZiOriginalMessageRowParts::Foot foot_;
    User userDic_;
    UserAction actionFollowBtn_;
};

}  // namespace zarv
