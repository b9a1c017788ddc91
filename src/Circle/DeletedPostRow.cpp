/*
 * Drops the first post whose id matches the notification, from the data and then from the table.
 */
#include "Circle/DeletedPostRow.h"

#include "Category/SafeAccess.h"
#include "Widgets/ListController.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

void removeDeletedPostRow(const ListController<Post>& list, const fnd::Notification& notification) {
    const int64_t tid = longlongForKey(notification.userInfo, "Tid");
    const RecordList<Post> rows = list.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id() != tid) continue;
        // The record goes before the table row, so the data is already one shorter when deleteRows
        // runs.
        rows.value().removeAt(i);
        if (const auto& table = list.table())
            table->deleteRows({{list.options().rowsSection, static_cast<int64_t>(i)}}, ui::TableViewRowAnimation::Fade);
        return;
    }
}

}  // namespace zarv
