#pragma once

#include "Core/Post.h"
#include "foundation/Notification.h"

namespace zarv {

template <class Row>
class ListController;

// A post list's answer to a post deleted elsewhere (PostActions::kDelTopicSuccessNotification):
// the post the notification names (its `Tid`) is taken out of the list's rows as
// ListController::takeRow takes a row, so its row fades out and the total, the footer and the
// empty-content view follow. A post the list does not hold changes nothing.
void removeDeletedPostRow(ListController<Post>& list, const fnd::Notification& notification);

}  // namespace zarv
