#pragma once

#include <cstdint>

#include "Widgets/QAVListPage.h"

namespace zarv {

// The weekly item ranking, of one circle or of all circles (commid 0), twenty places a page.
// A place opens its item page.
class ZoomRankViewController : public QAVListPage {
public:
    ZoomRankViewController();

    void viewDidLoad() override;

    int64_t commid() const { return commid_; }
    void setCommid(int64_t v) { commid_ = v; }
    // The server's number of ranked items.
    int64_t dwtotal() const { return total(); }

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    int64_t commid_ = 0;
};

}  // namespace zarv
