#pragma once

#include "Core/Post.h"
#include "foundation/Notification.h"

namespace zarv {

template <class Row>
class ListController;

// A circle list's answer to a deleted post: the post the notification names (its `Tid`) leaves
// the list's rows, and its row fades out of the list's rows section. A post the list does not
// hold changes nothing.
void removeDeletedPostRow(const ListController<Post>& list, const fnd::Notification& notification);

}  // namespace zarv
