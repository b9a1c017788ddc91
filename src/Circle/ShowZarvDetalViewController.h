#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Circle/CampaignEntryModel.h"
#include "Core/ActJoinSummary.h"
#include "Core/QAVBaseViewController.h"
#include "Core/User.h"
#include "Widgets/CellularPlayGuard.h"
#include "Widgets/PostReplies.h"
#include "Widgets/XYPlayerView.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/QAVTableViewRefreshDelegate.h"
#include "Widgets/OptimisticToggle.h"
#include "Widgets/RecordLoad.h"
#include "foundation/Value.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

// One campaign entry: its photo, or its video in the embedded player (asking first on cellular
// data), the text, the author and the like count, then the entry's replies, with the bar for
// replying and liking at the bottom. The options report the entry; the share strip (when the
// app is online) shares it.
class ShowZarvDetalViewController : public QAVBaseViewController,
                                    public QAVTableViewRefreshDelegate,
                                    public ui::TableViewDataSource,
                                    public ui::ActionSheetDelegate {
public:
    ShowZarvDetalViewController();
    ~ShowZarvDetalViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setPassTopicMessage(const ActJoinSummary& entry) { passTopicMessage_ = entry; }
    void setJoinNumbel(int64_t v) { joinNumbel_ = v; }
    bool isVideoShow() const { return isVideoShow_; }
    void setIsVideoShow(bool v) { isVideoShow_ = v; }
    const std::string& videoURL() const { return videoURL_; }
    void setVideoURL(std::string url) { videoURL_ = std::move(url); }

    const std::shared_ptr<PostReplies>& replies() const { return replies_; }

    int64_t numberOfSections(ui::TableView&) override { return 1; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override { table.deselectRow(indexPath, false); }

    // Options: "举报".
    void btnRight() override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
    void actionShare();
    void shareTo(int64_t snsType);
    // The like button: shown at once, sent without waiting; a refused like is taken back.
    void actionZan();
    void zanAnimate(bool liked);
    // The bar's "回帖:" box.
    void gotoHuiTie();

private:
    void goto_TadeViewController();

    void setupNavHeadView();
    void setupParams() override;
    void setupReplies();
    void setupFootView();
    void buildHeader();
    void updateTableHeadView();
    void updatePlayerView();
    void loadEntry();
    // What comes with the entry (the video's address when the opener gave none, the first
    // replies), then the entry itself.
    void takeReplies(int64_t code, const fnd::Value& data, const CampaignEntryModel& next);
    void showEntry(const CampaignEntryModel& shown);
    // The entry could not be loaded: the page plays nothing.
    void entryFailed();
    void updateZanButton();
    void showPraiseCount(bool grow);
    void showPraise(bool liked, OptimisticToggle::Change why);
    void report(const std::string& reasons);

    ActJoinSummary passTopicMessage_;
    int64_t joinNumbel_ = 0;
    bool isVideoShow_ = false;
    std::string videoURL_;
    // The entry shown (while loading, the opener's summary); the header reads it, the likes
    // count on it.
    RecordLoad<CampaignEntryModel> load_;
    // Every tap is sent; a refused like is taken back only when it is the latest.
    OptimisticToggle praise_;

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<PostReplies> replies_;
    std::shared_ptr<ui::View> tableMainHeadView_;
    std::shared_ptr<ui::ImageView> mainImageView_;
    std::shared_ptr<ui::Label> mainContentLab_;
    std::shared_ptr<ui::ImageView> userHeadImageView_;
    std::shared_ptr<ui::Label> userNameLab_;
    std::shared_ptr<ui::ImageView> pointView_;
    std::shared_ptr<ui::Label> praiseLab_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<XYPlayerView> playerView_;
    std::shared_ptr<CellularPlayGuard> playGuard_;
    std::shared_ptr<ui::View> shareStrip_;
    std::shared_ptr<ui::ActionSheet> sheet_;
    std::shared_ptr<ui::View> footView_;
    std::shared_ptr<ui::Button> zanBtn_;
    std::shared_ptr<ui::View> zanMainView_;
};

}  // namespace zarv
