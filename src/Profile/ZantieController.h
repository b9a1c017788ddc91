#pragma once

#include <memory>

#include "Widgets/QAVListPage.h"

namespace zarv {

// "我赞过的": the posts the user liked. No page opens it.
class ZantieController : public QAVListPage {
public:
    ZantieController();

    void viewDidLoad() override;

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
};

}  // namespace zarv
