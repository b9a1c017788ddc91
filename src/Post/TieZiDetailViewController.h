#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

// The post detail page. This form shows its bar and its list, loads the post when shown (from the
// post id, or the id of the summary it was handed) and keeps the reply; the post's own cells come
// with the full page.
class TieZiDetailViewController : public ui::ViewController,
                                  public TagMoveTransitionProtocol,
                                  public ui::ScrollViewDelegate {
public:
    // The page source of a push notification; its post request carries the push marker.
    static constexpr uint64_t kFromPush = 12;

    // The page as its interface file "TieZiDetailViewController" builds it.
    static std::shared_ptr<TieZiDetailViewController> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int64_t topicNumbel() const { return topicNumbel_; }
    void setTopicNumbel(int64_t id) { topicNumbel_ = id; }
    const fnd::Value& passTopicMessage() const { return passTopicMessage_; }
    // Shows a summary the opener already holds and reloads the full post.
    void setPassTopicMessage(const fnd::Value& post);
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    bool needHidden() const { return needHidden_; }
    // Hides the tab bar while the page is shown.
    void setNeedHidden(bool v);
    const std::string& nibName() const { return nibName_; }

    // NO when the view loads; YES while the list is scrolled down past the picture
    // (0.853125 × the screen width).
    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The post as the server last answered it (nil before).
    const fnd::Value& topicMessage() const { return topicMessage_; }

private:
    void loadTopic();

    int64_t topicNumbel_ = 0;
    fnd::Value passTopicMessage_;
    fnd::Value topicMessage_;
    uint64_t fromType_ = 0;
    bool needHidden_ = false;
    bool normalPOP_ = false;
    std::string nibName_;
    std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace zarv
