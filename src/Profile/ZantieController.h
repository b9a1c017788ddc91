#pragma once

#include <memory>

#include "Widgets/QAVListPage.h"

namespace zarv {

// "我赞过的": the posts the user liked. No page opens it.
class ZantieController : public QAVListPage {
public:
    ZantieController();

    void viewDidLoad() override;
    void btnLeft() override;

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;
    int64_t numberOfSections(ui::TableView&) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
    void firstPageDidArrive(int64_t code, const fnd::Value& data) override;
};

}  // namespace zarv
