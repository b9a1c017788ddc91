#pragma once

#include "Core/RecordView.h"
#include "Core/Tag.h"
#include "Core/ZoomSummary.h"

namespace zarv {

// A group of a tag's sub-tags: its title tag and the tags under it.
class SubTagGroup : public RecordView {
public:
    using RecordView::RecordView;

    Tag second() const { return Tag(object("second")); }
    RecordList<Tag> tags() const { return RecordList<Tag>(object("tags")); }
};

// What a tag's sub-tags page asks for: the groups and the tag's circle.
class SubTagsReply : public RecordView {
public:
    using RecordView::RecordView;

    RecordList<SubTagGroup> groups() const { return RecordList<SubTagGroup>(object("son")); }
    ZoomSummary circle() const { return ZoomSummary(object("sq")); }
};

}  // namespace zarv
