#include "Circle/DeletedPostRow.h"

#include "Category/SafeAccess.h"
#include "Core/Post.h"
#include "Widgets/QAVListPage.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

void removeDeletedPostRow(const QAVListPage& page, const fnd::Notification& notification) {
    const int64_t tid = longlongForKey(notification.userInfo, "Tid");
    const fnd::Value& list = page.rows();
    for (size_t i = 0; i < list.size(); ++i) {
        if (Post(list.at(i)).id() != tid) continue;
        list.removeAt(i);
        if (const auto& table = page.tableView())
            table->deleteRows({{page.options().rowsSection, static_cast<int64_t>(i)}}, ui::TableViewRowAnimation::Fade);
        return;
    }
}

}  // namespace zarv
