#pragma once

#include <cstdint>

#include "Widgets/QAVListPage.h"

namespace zarv {

// "我的Zarv币": the coin count over the user's coin records (20 first, then 10 a page); the bar's
// right button opens the coin rules.
class ZarvbiViewController : public QAVListPage {
public:
    ZarvbiViewController();

    void viewDidLoad() override;
    void btnRight() override;

    int64_t coinNum() const { return coinNum_; }
    void setCoinNum(int64_t n) { coinNum_ = n; }

    int64_t numberOfSections(ui::TableView&) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    int64_t coinNum_ = 0;
};

}  // namespace zarv
