#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/GradingLevelRecord.h"
#include "Core/HomeBannerRecord.h"
#include "Core/HomeFeedItem.h"
#include "Core/QAVBaseViewController.h"
#include "Core/SpecialTheme.h"
#include "Widgets/ListController.h"
#include "foundation/Value.h"
#include "ui/View.h"

namespace zarv {

// The posts of one home category, or the posts the signed-in user missed while away, shown with
// the home feed's rows (posts, banners and goods cards; other kinds take no room). Above a
// category's rows: the banner of its goods theme, or else a picker of its grading levels.
class MainTopicListViewController : public QAVBaseViewController {
public:
    MainTopicListViewController();

    void viewDidLoad() override;

    // The home category.
    void setHcid(int64_t v) { hcid_ = v; }
    // The missed posts instead of a category.
    void setIsMiss(bool v) { isMiss_ = v; }
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string v) { titleStr_ = std::move(v); }
    // The rows loaded so far.
    const ListController<HomeFeedItem>& list() const { return list_; }

    // A design length (on a 375-point-wide screen) scaled to a list `width` wide, truncated.
    static int64_t proportionCalculation(int64_t length, double width);
    // The height of one grading tile: 110/375 of the list's width.
    static double levelTileHeight(double width);

private:
    // The banner's tap: the goods special topic of the theme.
    void gotoPtheme();

    // A grading tile's tap, by the tile's tag (its level's index).
    void levelSelectViewAction(int64_t tag);

    void setupTable(QAVTableView& table);
    // The feed's rows of the kinds the list shows (posts, banners and goods cards).
    TableSection feed();
    void firstPageArrived(const fnd::Value& data);
    void updateTableHeadView();
    ui::ViewPtr setupDataTableViewHeadView(const SpecialTheme& theme);
    ui::ViewPtr setupLevelView();
    ui::ViewPtr getLevelSelectView(const GradingLevelRecord& level, const ui::Rect& frame, int64_t tag);
    void openArticle(const fnd::Value& article);
    void runBannerRouter(const HomeBannerRecord& ad);

    int64_t hcid_ = 0;
    bool isMiss_ = false;
    std::string titleStr_;
    RecordList<GradingLevelRecord> levelArray_{fnd::Value::array()};
    // The goods theme of the last first page ({id, head, pics}), or nil.
    SpecialTheme ptheme_;
    ListController<HomeFeedItem> list_;
};

}  // namespace zarv
