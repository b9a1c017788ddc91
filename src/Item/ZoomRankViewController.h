#pragma once

#include <cstdint>
#include <memory>

#include "Core/Item.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The weekly item ranking, of one circle or of all circles (commid 0), twenty places a page.
// A place opens its item page.
class ZoomRankViewController : public QAVBaseViewController {
public:
    ZoomRankViewController();

    void viewDidLoad() override;

    int64_t commid() const { return commid_; }
    void setCommid(int64_t v) { commid_ = v; }
    // The server's number of ranked items.
    int64_t dwtotal() const { return list_.total(); }

private:
    int64_t commid_ = 0;
    ListController<Item> list_;
};

}  // namespace zarv
