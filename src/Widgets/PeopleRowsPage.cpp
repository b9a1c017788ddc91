#include "Widgets/PeopleRowsPage.h"

#include "Category/SafeAccess.h"
#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Core/User.h"
#include "Widgets/FansMessageCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "ui/NavigationController.h"

namespace zarv {

void PeopleRowsPage::registerPeopleRows(QAVTableView& table) {
    table.registerCell<FansMessageCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

std::shared_ptr<ui::TableViewCell> PeopleRowsPage::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    return dequeueFilled<FansMessageCell>(tableView, indexPath, &FansMessageCell::setupFansMessageCell,
                                          User(safeObjectAtIndex(rows(), static_cast<size_t>(indexPath.row))));
}

double PeopleRowsPage::heightForRow(ui::TableView&, ui::IndexPath) { return FansMessageCell::fansMessageCellHeight(); }

void PeopleRowsPage::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    if (indexPath.row >= static_cast<int64_t>(rows().size())) return;
    auto page = AppEnvironment::current().profileRoutes().userPage(User(row(indexPath.row)).uid());
    if (!page) return;
    push(page);
}

}  // namespace zarv
