#pragma once

#include <cstdint>

#include "Widgets/QAVListPage.h"

namespace zarv {

// The posts related to one item: five first, then ten a page; a post opens its detail page.
class RenzhengController : public QAVListPage {
public:
    static constexpr int64_t kFirstPageSize = 5;
    static constexpr int64_t kNextPageSize = 10;
    // Page source of the post detail opened here.
    static constexpr uint64_t kFromRenzheng = 15;

    RenzhengController();

    void viewDidLoad() override;

    int64_t idNum() const { return idNum_; }
    void setIdNum(int64_t v) { idNum_ = v; }

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    double heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    int64_t idNum_ = 0;
};

}  // namespace zarv
