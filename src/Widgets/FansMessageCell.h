#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/OptimisticToggle.h"
#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class AppEnvironment;

// A user row of the fans, follows and people-search lists: avatar, nickname, fans and posts
// counts and a follow button (none on the signed-in user's own row).
//
// The follow button asks for a sign-in first and shows the change at once; while its request is
// out further taps are ignored; a failure puts the old state back, a success writes the new
// `isCare` into the row's record (the list's own record).
class FansMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FansMessageCell";

    static std::shared_ptr<FansMessageCell> create();
    FansMessageCell();

    // The row's record; the follow button acts in environment (the page's).
    void setupFansMessageCell(const User& user, std::shared_ptr<AppEnvironment> environment);
    void setupCare(int32_t isCare);
    static int32_t fansMessageCellHeight() { return 65; }
    void followAction();

    int32_t isCare() const { return follow_.on() ? 1 : 0; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::Label> nickLabel_, attenLab_, topicLab_;
    std::shared_ptr<ui::Button> followBtn_;
    std::shared_ptr<ui::View> lineView_;
    User userDic_;
    std::shared_ptr<AppEnvironment> environment_;
    // A refill for another record makes an answer for the old one stale.
    OptimisticToggle follow_;
};

}  // namespace zarv
