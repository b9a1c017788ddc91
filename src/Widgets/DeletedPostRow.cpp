/*
 * Searches the rows in order for the id given under Tid and takes out the first match by its
 * index, then stops.
 */
#include "Widgets/DeletedPostRow.h"

#include "Category/SafeAccess.h"
#include "Widgets/ListController.h"

namespace zarv {

void removeDeletedPostRow(ListController<Post>& list, const fnd::Notification& notification) {
    const int64_t tid = longlongForKey(notification.userInfo, "Tid");
    const RecordList<Post> rows = list.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id() != tid) continue;
        list.takeRow(static_cast<int64_t>(i));
        return;
    }
}

}  // namespace zarv
