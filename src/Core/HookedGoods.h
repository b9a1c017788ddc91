#pragma once

#include "Core/RecordView.h"
#include "Core/User.h"

namespace zarv {

// A goods row of the hooked-items tab: the users hooked on it, which the server sends under the
// empty key (it has not named the key yet).
class HookedGoods : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<User> users() const { return RecordList<User>(object("")); }
};

}  // namespace zarv
