#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "Profile/TuichuViewCell.h"
#include "foundation/ObserverToken.h"
#include "foundation/RequestSlot.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace media {
class MoviePlayer;
}

namespace zarv {

class QAVTableView;
class SectionList;
class HuancunCell;

// "设置", the dark translucent sheet the Me page presents over its blurred screen: message
// reminders, feedback to the company, recommending the app, the cache size with one-tap
// clearing, the three documents, the intro replay and logging out. A hidden version label (shown
// by the bar's right button) opens the drafts page on a double tap.
class ShezhiController : public QAVBaseViewController,
                         public TuichuViewCellDelegate {
public:
    ShezhiController();
    ~ShezhiController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Closes the sheet.
    void btnLeft() override;
    // Shows or hides the version label.
    void btnRight() override;

    // Opened from the Me page as the root of its own modal navigation controller: the first
    // appearance plays the entry animation.
    bool isFirst() const { return isFirst_; }
    void setIsFirst(bool v) { isFirst_ = v; }
    // The picture the page lies on (the dimmed, blurred screen under it), drawn from its top-left
    // corner behind everything else.
    void setBackdropImage(const ui::ImagePtr& image);

    void tuichuViewCellBtnClick(TuichuViewCell&, ui::Button&) override;

    const std::shared_ptr<media::MoviePlayer>& movie() const { return movie_; }
    const std::string& shareStr() const { return shareStr_; }

private:
    // The notices and the feedback, the recommendation, then the cache, the documents, the
    // replay and the logout.
    std::shared_ptr<SectionList> makeSections();
    void logOut();
    void paintBar();
    void measureCache();
    void clearCache();
    void openFeedback();
    void recommend();
    void openDocument(const std::string& title, const std::string& resource);
    void replayIntro();
    void introFinished(const fnd::Notification&);
    void closeIntro();
    void versionDoubleTapped();

    bool isFirst_ = false;
    std::shared_ptr<ui::ImageView> backdropView_;
    std::shared_ptr<ui::Label> versionLab_;
    std::shared_ptr<SectionList> sections_;
    std::shared_ptr<QAVTableView> myTableView_;
    std::string shareStr_;
    std::string titleStr_ = "Zarv";
    std::shared_ptr<HuancunCell> huancunCell_;
    std::shared_ptr<ui::View> movieView_;
    std::shared_ptr<media::MoviePlayer> movie_;
    fnd::ObserverToken movieObserver_;
    // The latest cache measurement or clearing; an earlier one's answer is not shown.
    fnd::RequestSlot cache_;
};

}  // namespace zarv
