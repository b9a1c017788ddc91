#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Post/TieZiOriginalMessageRowParts.h"
#include "Core/User.h"
#include "Widgets/OptimisticToggle.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// The author card with a follow toggle: avatar, name with level badge, and the button that
// follows or unfollows the author on the server.
class TieZiOriginalMessageCell2 : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiOriginalMessageCell2";
    using UserAction = std::function<void(const User&)>;

    static std::shared_ptr<TieZiOriginalMessageCell2> create();
    TieZiOriginalMessageCell2();

    // The author; the follow button acts in environment (the page's).
    void setupTieZiOriginalMessageCell2(const User& user, std::shared_ptr<AppEnvironment> environment);
    static int32_t tieZiOriginalMessageCellHeight2() { return 205; }
    void setupCare(int32_t state);
    // Follows or unfollows behind the login gate. The state changes at once, the look with the
    // reply; taps while a request is out are ignored; a failure restores the state and the look.
    void followBtnAction();
    void userClick();
    void setUserAction(UserAction f) { userAction_ = std::move(f); }

    int32_t isCare() const { return follow_.on() ? 1 : 0; }
    bool followInFlight() const { return follow_.busy(); }
    const User& userDic() const { return userDic_; }

private:
    void levelLoaded(const ui::ImagePtr& image, double height);

    TieZiOriginalMessageRowParts::Writer writer_;
    std::shared_ptr<ui::ImageView> leveImageView_;
    TieZiOriginalMessageRowParts::Foot foot_;
    User userDic_;
    std::shared_ptr<AppEnvironment> environment_;
    // Shows the new state at once in isCare(); the button's look follows the server's answer.
    OptimisticToggle follow_;
    // Bumped by every fill: a level picture for an earlier user leaves a reused row alone.
    uint64_t fillCount_ = 0;
    UserAction userAction_;
};

}  // namespace zarv
