/*
 * Supplies the table with callbacks that read the pager each time they are asked, so the section
 * itself stores no rows. Filling a cell and handling a tap both read the row as a User; the tap
 * then asks the routes for that user's page and pushes it.
 */
#include "Widgets/PeopleRowsSection.h"

#include "Core/AppEnvironment.h"
#include "Core/ProfileRoutes.h"
#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Widgets/FansMessageCell.h"
#include "Widgets/RegisterCells.h"
#include "foundation/BindWeak.h"

namespace zarv {

TableSection peopleRowsSection(const PagedRows& people, QAVBaseViewController& page) {
    std::weak_ptr<QAVBaseViewController> weakPage = fnd::weakSelfAs<QAVBaseViewController>(&page);
    return {.height = [](int64_t, double) -> double { return FansMessageCell::fansMessageCellHeight(); },
            .cell = [&people, environment = page.environment()](ui::TableView& table,
                                                                 ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                return dequeueFilled<FansMessageCell>(table, path, &FansMessageCell::setupFansMessageCell,
                                                      people.rowAs<User>(path.row), environment);
            },
            .select = [&people, weakPage](ui::TableView& table, ui::IndexPath path) {
                // Deselecting comes before the checks, so the row loses its highlight even when
                // nothing opens.
                table.deselectRow(path, false);
                auto shown = weakPage.lock();
                // The row is checked against the count at the time of the tap: with 3 people, row
                // 3 stops here before rowAs() reads it.
                if (!shown || path.row < 0 || path.row >= people.count()) return;
                auto user = shown->env().profileRoutes().userPage(people.rowAs<User>(path.row).uid());
                if (!user) return;
                shown->push(user);
            },
            .registerCells = [](ui::TableView& table) { table.registerCell<FansMessageCell>(); }};
}

}  // namespace zarv
