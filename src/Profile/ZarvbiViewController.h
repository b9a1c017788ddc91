#pragma once

#include <cstdint>

#include "Core/CoinRecord.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// "我的Zarv币": the coin count over the user's coin records (20 first, then 10 a page); the bar's
// right button opens the coin rules.
class ZarvbiViewController : public QAVBaseViewController {
public:
    ZarvbiViewController();

    void viewDidLoad() override;
    void btnRight() override;

    void setCoinNum(int64_t n) { coinNum_ = n; }

private:
    ListController<CoinRecord> list_;
    int64_t coinNum_ = 0;
};

}  // namespace zarv
