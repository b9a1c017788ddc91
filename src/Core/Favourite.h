#pragma once

#include "Core/Goods.h"
#include "Core/Post.h"
#include "Core/RecordView.h"

namespace zarv {

// One row of the favourites: a collected post, or on the goods tab a collected goods; the row is
// read as what its tab lists.
class Favourite : public RecordView {
public:
    using RecordView::RecordView;

    Post post() const { return Post(value_); }
    Goods goods() const { return Goods(value_); }
};

}  // namespace zarv
