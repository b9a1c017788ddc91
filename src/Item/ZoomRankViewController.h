#pragma once

#include <cstdint>
#include <memory>

#include "Core/Item.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The weekly item ranking, of one circle or of all circles (commid 0), twenty places a page.
// A place opens its item page.
class ZoomRankViewController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    ZoomRankViewController();

    void viewDidLoad() override;

    int64_t commid() const { return commid_; }
    void setCommid(int64_t v) { commid_ = v; }
    // The server's number of ranked items.
    int64_t dwtotal() const { return list_.total(); }

    int64_t numberOfRows(ui::TableView&, int64_t section) override { return list_.rowsIn(section); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    int64_t commid_ = 0;
    ListController<Item> list_;
};

}  // namespace zarv
