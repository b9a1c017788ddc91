#pragma once

#include <functional>
#include <memory>

#include "Widgets/QAVListPage.h"
#include "foundation/Value.h"

namespace zarv {

// The category page "分类标签": the server's tab list (GET "tab/list.json?", the payload is the
// array of {id, name}), one 50-point row per tab, pulled down to reload. A tap hands the tab's
// record to the block and pops the page; leaving by the back button calls nothing.
class TabListSelectViewController : public QAVListPage {
public:
    using ReturnTabMessage = std::function<void(const fnd::Value& tab)>;
    static constexpr double kRowHeight = 50;
    static constexpr const char* kReuseIdentifier = "TabListSelectReuseIdentifier";

    static std::shared_ptr<TabListSelectViewController> initWithReturnTabMessage(ReturnTabMessage block);
    TabListSelectViewController();

    void viewDidLoad() override;

    // The tab records of the last successful load, in server order.
    const fnd::Value& messageArray() const { return rows(); }

    // Hands the tab to the block (when set) and pops the page.
    void chooseTab(const fnd::Value& tab);

    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;

private:
    ReturnTabMessage returmMessage_;
};

}  // namespace zarv
