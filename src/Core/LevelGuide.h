#pragma once

#include <cstdint>
#include <string>

#include "Core/RecordView.h"

namespace zarv {

// A row of the level guide: a level (its name and badge) or a way to earn points (what to do and
// the points it gives, as sent).
class LevelGuideEntry : public RecordView {
public:
    using RecordView::RecordView;

    std::string content() const { return text("c"); }
    std::string levelPictureURL() const { return text("levelpic"); }
    std::string score() const { return text("score"); }
};

// The level guide of a user: the user's points and level badge, the levels, the ways to earn
// points and the notes under them.
class LevelGuide : public RecordView {
public:
    using RecordView::RecordView;

    int32_t score() const { return int32("score"); }
    std::string levelPictureURL() const { return text("levelpic"); }
    // The lists as sent (nil when absent): levels and ways are LevelGuideEntry records, notes
    // are texts.
    fnd::Value levels() const { return object("level"); }
    fnd::Value rules() const { return object("rules"); }
    fnd::Value notes() const { return object("ps"); }
};

}  // namespace zarv
