#pragma once

#include <memory>
#include <vector>

#include "Core/QAVBaseViewController.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Core/Item.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// "我中Zarv的": the full list of the user's hooked items under the chip bar. Nothing fills it
// yet, so it shows no section.
class MyAllZarvViewController : public QAVBaseViewController,
                                public QAVTableViewRefreshDelegate,
                                public ui::TableViewDataSource {
public:
    MyAllZarvViewController();
    ~MyAllZarvViewController() override;

    void viewDidLoad() override;

    // Both controls are there; there is nothing to load yet.
    void headerRereshing() override {}
    void footerRereshing() override {}
    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    int64_t numberOfSections(ui::TableView&) override;
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;

private:
    std::vector<Item> myZarvArray_;
    std::shared_ptr<QAVTableView> tableView_;
};

}  // namespace zarv
