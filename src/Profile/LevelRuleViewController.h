#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/LevelGuide.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/RecordLoad.h"
#include "foundation/Value.h"
#include "ui/ScrollView.h"

namespace zarv {

// A user's level page: the score and current badge, the ladder of level badges ("升级指南"), the
// ways to earn points ("如何获得Zarv分?") and notes, laid out top to bottom in a scroll view under
// the bar. Each reply (the cached one, then the server's) lays the page out afresh.
class LevelRuleViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t touid() const { return touid_; }
    void setTouid(int64_t uid) { touid_ = uid; }

    // The scroll view of the last layout (null before any reply).
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

private:
    void setupDengjiViewsWithMessage(const LevelGuide& message);

    std::shared_ptr<ui::ImageView> badge(const std::string& url, ui::Rect frame, ui::ContentMode mode,
                                         const std::shared_ptr<ui::View>& besides, double extraLift);
    // Each adds its rows at y and returns where the next begins.
    double addScoreRow(const LevelGuide& message, double y);
    double addBand(double y);
    double addTitle(const char* text, double y);
    void addHairline(double y);
    double addLevelRows(const RecordList<LevelGuideEntry>& levels, double y);
    double addRuleRows(const RecordList<LevelGuideEntry>& rules, double y);
    double addNotes(const std::vector<std::string>& notes, double y);

    int64_t touid_ = 0;
    // The user's level and the rules: the page's record.
    RecordLoad<LevelGuide> load_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
};

}  // namespace zarv
