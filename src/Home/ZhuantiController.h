#pragma once

#include <cstdint>
#include <memory>

#include "Home/JieShaoCellDelegate.h"
#include "Home/ZhuantiHeadRow.h"
#include "Widgets/QAVListPage.h"
#include "ui/Button.h"

namespace zarv {

class TableHeadViewCell;

// The goods special topic: the theme's head row (picture, title, description), then its goods,
// ten a page, each with its reasons, price, store and a buy button. Goods sold here open the buy
// sheet (signed-in users); outside goods open their page.
class ZhuantiController : public QAVListPage, public JieShaoCellDelegate {
public:
    // What the buy sheet reports as the page the order came from.
    static constexpr uint64_t kFromGoodsSpecial = 8;

    ZhuantiController();

    void viewDidLoad() override;

    // The special topic to show.
    int64_t themeidNum() const { return themeidNum_; }
    void setThemeidNum(int64_t v) { themeidNum_ = v; }
    // The last reply's `theme` (nil before the first).
    // The goods loaded so far.
    const fnd::Value& zhuanTiArray() const { return rows(); }
    const SpecialTheme& themeDict() const { return head_.theme(); }
    const std::shared_ptr<TableHeadViewCell>& headCell() const { return head_.lastCell(); }

    int64_t numberOfSections(ui::TableView&) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

    void jieShaoCell(JieShaoCell& cell, const fnd::Value& goods) override;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override;
    void setupTableView(QAVTableView& table) override;
    void firstPageDidArrive(int64_t code, const fnd::Value& data) override;

private:

    int64_t themeidNum_ = 0;
    ZhuantiHeadRow head_;
    std::shared_ptr<ui::Button> backButton_;
};

}  // namespace zarv
