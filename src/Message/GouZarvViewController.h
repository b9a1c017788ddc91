#pragma once

#include <cstdint>

#include "Core/BePraiseRecord.h"
#include "Core/User.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// "收到的赞": the likes other users gave to the signed-in user's posts, twenty a page in the
// server's order. The liker opens their user page; the post opens the video page (type 4) or the
// post page.
class GouZarvViewController : public QAVBaseViewController {
public:
    // Page source of the pages opened from here.
    static constexpr uint64_t kFromBePraise = 13;

    GouZarvViewController();

    void viewDidLoad() override;

    void openUser(const User& user);

private:
    void openTopic(const BePraiseRecord::Topic& topic);

    ListController<BePraiseRecord> list_;
};

}  // namespace zarv
