#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/QAVListPage.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// "关注": the shops and the people one user follows, on two tabs (shops first), 20 a page. A tab
// change loads the new tab's first page at once; a late reply for the tab left behind is dropped.
class MyCloselyViewController : public QAVListPage {
public:
    static constexpr double kStripHeight = 50;

    MyCloselyViewController();

    int64_t listUID() const { return listUID_; }
    void setListUID(int64_t uid) { listUID_ = uid; }
    bool isShop() const { return isShop_; }
    const fnd::Value& messageArray() const { return rows(); }

    void shopBtnClick() { chooseTab(true); }
    void productBtnClick() { chooseTab(false); }
    void updateSelectLine(bool shops);

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;

    const std::shared_ptr<ui::View>& selectLine();

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
    void firstPageDidArrive(int64_t code, const fnd::Value& data) override;

private:
    void chooseTab(bool shops);
    std::string emptyText() const;

    int64_t listUID_ = 0;
    bool isShop_ = true;
    std::shared_ptr<ui::View> btnView_, selectLine_;
    std::shared_ptr<ui::Button> shopBtn_, productBtn_;
};

}  // namespace zarv
