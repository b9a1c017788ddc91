/*
 * Connects a paged list of users to a table of FansMessageCell rows. loadPeople hands the request
 * and table setup to the list controller; the table callbacks then read users from that same list
 * by row index.
 */
#include "Widgets/PeopleRowsPage.h"

#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Widgets/FansMessageCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "ui/NavigationController.h"

namespace zarv {

void PeopleRowsPage::loadPeople(PagedRows::Request request, std::function<void(QAVTableView&)> setupTable) {
    list_.load(*this, {.request = std::move(request), .setupTable = [setup = std::move(setupTable)](QAVTableView& table) {
                           // The page's setup runs first, so the separator style set here
                           // overrides its choice. It is called unchecked and must not be empty.
                           setup(table);
                           table.registerCell<FansMessageCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       }});
}

std::shared_ptr<ui::TableViewCell> PeopleRowsPage::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    return dequeueFilled<FansMessageCell>(tableView, indexPath, &FansMessageCell::setupFansMessageCell, list_.row(indexPath.row));
}

double PeopleRowsPage::heightForRow(ui::TableView&, ui::IndexPath) { return FansMessageCell::fansMessageCellHeight(); }

void PeopleRowsPage::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
    // A tap on a row the list no longer holds is ignored instead of opening a page for a missing
    // user.
    if (indexPath.row >= list_.count()) return;
    auto page = AppEnvironment::current().profileRoutes().userPage(list_.row(indexPath.row).uid());
    // The route may give no page for this user; the tap then only clears the selection.
    if (!page) return;
    push(page);
}

}  // namespace zarv
