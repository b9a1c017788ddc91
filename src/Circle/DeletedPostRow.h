#pragma once

#include "foundation/Notification.h"

namespace zarv {

class QAVListPage;

// A circle list's answer to a deleted post: the post the notification names (its `Tid`) leaves
// the page's rows, and its row fades out of the list's rows section. A post the page does not
// hold changes nothing.
void removeDeletedPostRow(const QAVListPage& page, const fnd::Notification& notification);

}  // namespace zarv
