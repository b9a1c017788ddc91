#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // The levels and the ways to earn points, in the order sent.
    RecordList<LevelGuideEntry> levels() const { return RecordList<LevelGuideEntry>(object("level")); }
    RecordList<LevelGuideEntry> rules() const { return RecordList<LevelGuideEntry>(object("rules")); }
    // The notes' texts in the order sent ("" for a note that is not a text).
    std::vector<std::string> notes() const { return texts(object("ps")); }

private:
    static std::vector<std::string> texts(const fnd::Value& list) {
        std::vector<std::string> out;
        for (const auto& note : list.items()) out.push_back(note.isString() ? note.stringValue() : std::string());
        return out;
    }
};

}  // namespace zarv
