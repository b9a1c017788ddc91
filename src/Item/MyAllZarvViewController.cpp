/*
 * Shows a table under a light title bar, with the page itself as its data source. Whether the item
 * list is empty decides between no sections and two: one chip-bar row, then five item rows.
 */
#include "Item/MyAllZarvViewController.h"

#include "Item/MyZarvChoseCell.h"
#include "Item/MyZarvViewCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "ui/Image.h"

namespace zarv {

MyAllZarvViewController::MyAllZarvViewController() = default;
MyAllZarvViewController::~MyAllZarvViewController() = default;

void MyAllZarvViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("我中Zarv的")->setupLeftImage(ui::Image::named("设置返回"));
    myZarvArray_.clear();

    tableView_ = pageTable(*this, {.id = "page.table", .insetTop = 65});
    tableView_->registerCell<MyZarvChoseCell>();
    tableView_->registerCell<MyZarvViewCell>();
}

int64_t MyAllZarvViewController::numberOfSections(ui::TableView&) { return myZarvArray_.empty() ? 0 : 2; }

int64_t MyAllZarvViewController::numberOfRows(ui::TableView&, int64_t section) { return section == 0 ? 1 : 5; }

std::shared_ptr<ui::TableViewCell> MyAllZarvViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 0) return table.dequeue<MyZarvChoseCell>(indexPath);
    return table.dequeue<MyZarvViewCell>(indexPath);
}

// The chip row's height does not depend on the records passed, so an empty list will do. An item
// row follows the table's current width: at 374 it is (374 − 44) / 3 + 50 = 160 high.
double MyAllZarvViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return indexPath.section == 0 ? MyZarvChoseCell::setMyZarvChoseCellHeightWithArray({})
                                  : MyZarvViewCell::setMyZarvViewCellWithArray(table.bounds().width());
}

}  // namespace zarv
