#pragma once

#include "Core/RecordView.h"
#include "Core/Store.h"
#include "Core/User.h"

namespace zarv {

// One row of what a user follows: a shop, or on the people tab a user; the row is read as what its
// tab lists.
class Followed : public RecordView {
public:
    using RecordView::RecordView;

    Store store() const { return Store(value_); }
    User user() const { return User(value_); }
};

}  // namespace zarv
