#pragma once

#include "Core/RecordView.h"
#include "Core/Tag.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// A group of a tag's sub-tags: its title tag and the tags under it (as sent).
class SubTagGroup : public RecordView {
public:
    using RecordView::RecordView;

    Tag second() const { return Tag(object("second")); }
    fnd::Value tags() const { return object("tags"); }
};

// What a tag's sub-tags page asks for: the groups (as sent) and the tag's circle.
class SubTagsReply : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value groups() const { return object("son"); }
    ZoomSummary circle() const { return ZoomSummary(object("sq")); }
};

}  // namespace zarv
