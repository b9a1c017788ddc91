#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/HeadNavigationDelegate.h"
#include "Core/HeadNavigationView.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "foundation/Timer.h"
#include "foundation/TimerHandle.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewController.h"

namespace zarv {

// Indicator codes of the progress overlays.
enum ProgressIndicator : int32_t { kProgressSpinner = 1, kProgressSuccess = 2, kProgressError = 3 };

// The base of nearly every page: a full-screen light grey view with the custom navigation bar, an
// empty-content view with the loading animation, a transient message overlay and one persistent
// progress view, page-view analytics under the page's class name (className(), from the page's
// type), and hooks that pages override. A page reaches the shared services through the environment
// it was made in (env()).
class QAVBaseViewController : public ui::ViewController,
                              public Environmental,
                              public HeadNavigationDelegate,
                              public ui::TableViewDelegate {
public:
    static constexpr double kTransientMessageSeconds = 1.5;

    QAVBaseViewController();
    ~QAVBaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // Hooks (empty here).
    virtual void setupViews() {}
    virtual void setupParams() {}
    virtual void mainTabBarFirstSelect() {}
    void btnRight() override {}
    void btnHead() override {}

    // Pushes a page (animated) on the navigation this page stands in, directly or through the
    // tab bar or pager that holds it; nothing when there is no page or no navigation. A page that
    // stands on that stack already is gone back to instead (pushOrReturn).
    void push(const std::shared_ptr<ui::ViewController>& page);
    // Pops the top page (animated) of the navigation this page stands in; nothing without one.
    void pop();
    // Pushes a page (animated) where the main tab bar's pages push: on the navigation around the
    // tab bar, or on this page's own when there is no tab bar; nothing without a page. A page
    // that stands on that stack already is gone back to instead (pushOrReturn).
    void pushOnTabBar(const std::shared_ptr<ui::ViewController>& page);
    // That navigation; nothing when there is neither.
    std::shared_ptr<ui::NavigationController> tabBarNavigation() const;

    // The empty-content view.
    void setNoMessageViewTitle(const std::string& title, const std::string& content);
    void setWaitViewLoading(bool loading);

    // The failure view of a page opened on one record, which says why the record could not be
    // loaded: the page's own views give way to the empty-content view, whose title is the reason,
    // under the light bar with its back button alone. The reason is the server's message, else the
    // app's own kLoadFailedText. When a failure shows it is the kit's rule (RecordLoad).
    static constexpr const char* kLoadFailedText = "加载失败";
    void showLoadFailure(const std::string& message);
    bool showsLoadFailure() const { return loadFailed_; }

    // Overlays.
    void showProgressViewWithText(const std::string& text, int32_t indicator);
    void showProgressViewWithText(const std::string& text) { showProgressViewWithText(text, kProgressError); }
    // The same short notice with the text alone, no mark.
    void showTextNotice(const std::string& text);
    void insertProgressViewForText(const std::string& text);
    void editProgressViewForText(const std::string& text);
    void editProgressViewForText(const std::string& text, int32_t indicator);
    void removeProgressView();
    void removeProgressViewForAfterDelay(double seconds, std::function<void()> completion);

    // The light navigation bar with its title, and the page's background when one is given.
    // Answers the bar for the page's own buttons (nothing before the page has loaded).
    const std::shared_ptr<HeadNavigationView>& setupLightBar(const std::string& title,
                                                            std::optional<ui::Color> background = std::nullopt);
    // The light navigation bar, hidden: the page draws a head of its own (a search bar) in its place.
    void hideLightBar();

    // Shows or hides the navigation bar (a hidden-by-tap bar comes back for 3 s).
    void setupHeadViewUI();
    void setCanHiddenHeadNav(bool can);

    // Full-width separators for the pages' tables.
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, ui::IndexPath indexPath) override;

    const std::shared_ptr<HeadNavigationView>& headNavigationView() const { return headNavigationView_; }
    const std::shared_ptr<ui::View>& noMessageView() const { return noMessageView_; }
    const std::shared_ptr<ui::ProgressHUD>& progress() const { return progress_; }
    const std::shared_ptr<ui::Label>& noMessageTitleLabel() const { return titleLab_; }

    // Observes a notification for as long as the page lives; the page's method is bound weakly.
    //   observe(kLoginSuccessNotification, &MyPage::loginSucceeded);
    template <class Page>
    void observe(const std::string& name, void (Page::*method)(const fnd::Notification&)) {
        addObserver(name, fnd::bindWeak(as<Page>(), method));
    }

    // Delayed and repeating work that belongs to the page: it is cancelled when the page goes. A
    // method of the page is bound weakly; a task (fnd::bindWeak(this, [](MyPage& self) {...}) when
    // it reaches the page) must not hold the page, which holds the task until it is done.
    template <class Page>
    void after(fnd::Duration delay, void (Page::*method)()) {
        after(delay, fnd::Task(fnd::bindWeak(as<Page>(), method)));
    }
    void after(fnd::Duration delay, fnd::Task task);
    template <class Page>
    void every(fnd::Duration interval, void (Page::*method)()) {
        every(interval, fnd::Task(fnd::bindWeak(as<Page>(), method)));
    }
    void every(fnd::Duration interval, fnd::Task task);

private:
    void setUpNoMessageView();

    // This page as the class whose method it hands out: a page hands out its own methods (or
    // those of a base), and a method of a class that is no page does not compile.
    template <class Page>
    Page* as() {
        static_assert(std::is_base_of_v<QAVBaseViewController, Page>, "a method of a page");
        return static_cast<Page*>(this);
    }
    void addObserver(const std::string& name, fnd::NotificationCenter::Callback callback);
    void keepTimer(std::shared_ptr<fnd::Timer> timer);
    static void setIndicator(ui::ProgressHUD& hud, int32_t indicator);
    void showNotice(const std::string& text, std::optional<int32_t> indicator);

    std::shared_ptr<HeadNavigationView> headNavigationView_;
    std::shared_ptr<ui::View> noMessageView_;
    std::shared_ptr<ui::Label> titleLab_, contentLab_;
    std::string titleStr_;
    std::shared_ptr<ui::ImageView> loadingImageView_;
    std::shared_ptr<ui::ProgressHUD> progress_;
    bool canHiddenHeadNav_ = false;
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture_;
    fnd::TimerHandle hideBarTimer_;
    std::vector<fnd::ObserverToken> observers_;
    std::vector<fnd::TimerHandle> timers_;
    std::string pageName_;
    bool loadFailed_ = false;
};

}  // namespace zarv
