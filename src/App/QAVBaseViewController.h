#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/HeadNavigationDelegate.h"
#include "Widgets/HeadNavigationView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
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
// type), and hooks that pages override.
class QAVBaseViewController : public ui::ViewController, public HeadNavigationDelegate, public ui::TableViewDelegate {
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

    // The empty-content view.
    void setUpNoMessageView();
    void setNoMessageViewTitle(const std::string& title, const std::string& content);
    void setWaitViewLoading(bool loading);

    // Overlays.
    void showProgressViewWithText(const std::string& text, int32_t indicator);
    void showProgressViewWithText(const std::string& text) { showProgressViewWithText(text, kProgressError); }
    void insertProgressViewForText(const std::string& text);
    void editProgressViewForText(const std::string& text);
    void editProgressViewForText(const std::string& text, int32_t indicator);
    void removeProgressView();
    void removeProgressViewForAfterDelay(double seconds, std::function<void()> completion);

    // Shows or hides the navigation bar (a hidden-by-tap bar comes back for 3 s).
    void setupHeadViewUI();
    bool canHiddenHeadNav() const { return canHiddenHeadNav_; }
    void setCanHiddenHeadNav(bool can);

    // Full-width separators for the pages' tables.
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, ui::IndexPath indexPath) override;

    const std::shared_ptr<HeadNavigationView>& headNavigationView() const { return headNavigationView_; }
    void setHeadNavigationView(const std::shared_ptr<HeadNavigationView>& v) { headNavigationView_ = v; }
    const std::shared_ptr<ui::View>& noMessageView() const { return noMessageView_; }
    const std::shared_ptr<ui::ProgressHUD>& progress() const { return progress_; }
    const std::shared_ptr<ui::Label>& noMessageTitleLabel() const { return titleLab_; }
    const std::shared_ptr<ui::Label>& noMessageContentLabel() const { return contentLab_; }
    const std::shared_ptr<ui::ImageView>& loadingImageView() const { return loadingImageView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& headTapRecognizer() const { return tapGesture_; }

    // Observes a notification for as long as the page lives.
    void observe(const std::string& name, fnd::NotificationCenter::Callback callback);

private:
    static void setIndicator(ui::ProgressHUD& hud, int32_t indicator);

    std::shared_ptr<HeadNavigationView> headNavigationView_;
    std::shared_ptr<ui::View> noMessageView_;
    std::shared_ptr<ui::Label> titleLab_, contentLab_;
    std::string titleStr_;
    std::shared_ptr<ui::ImageView> loadingImageView_;
    std::shared_ptr<ui::ProgressHUD> progress_;
    bool canHiddenHeadNav_ = false;
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture_;
    std::function<void()> hideAction_;
    std::vector<fnd::ObserverToken> observers_;
    std::string pageName_;
};

}  // namespace zarv
