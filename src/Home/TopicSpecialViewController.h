#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Core/RecordView.h"
#include "Core/SpecialTheme.h"
#include "Widgets/ListController.h"
#include "Widgets/TagImageView.h"
#include "Widgets/TagMoveTransitionProtocol.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace zarv {

// The post special topic: the theme's picture and description, the posts the server sends as
// `myLast` in a first section, then the theme's posts, fifteen a page. When the theme takes
// contributions, the add element at the bottom starts a post into it (cover picture, crop,
// composer). It takes part in the tag move.
class TopicSpecialViewController : public QAVBaseViewController, public TagMoveTransitionProtocol {
public:
    TopicSpecialViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // NO from the start; nothing in the page changes it, so the tag-move pop always runs.
    bool normalPOP() const override { return normalPOP_; }
    void setNormalPOP(bool v) { normalPOP_ = v; }

    // The special topic to show.
    int64_t themeId() const { return themeId_; }
    void setThemeId(int64_t v) { themeId_ = v; }
    // The title the composer is offered (the theme's `defaultitle`; empty for none).
    const std::string& preTopicTitle() const { return preTopicTitle_; }

    const std::shared_ptr<TagImageView>& firstImageView();

private:
    // The add element's tap: a cover picture, its crop, then the composer.
    void willSendTopic();
    void backBtnAction();

    const std::shared_ptr<ui::View>& tableViewHeadView();
    const std::shared_ptr<ui::Label>& tableViewHeadLab();

    void firstPageArrived(int64_t code, const fnd::Value& data);
    void updateTableViewHeadView();
    // Rows of the posts that posts() hands out when asked.
    TableSection postRows(std::function<RecordList<Post>()> posts);

    int64_t themeId_ = 0;
    bool normalPOP_ = false;
    SpecialTheme themeDic_;
    // The signed-in user's own posts of the topic, a list of the page's own.
    RecordList<Post> myLast_{fnd::Value::array()};
    // The theme's description, when it sent one as a text.
    std::optional<std::string> headStr_;
    std::string preTopicTitle_;
    std::shared_ptr<ui::View> addSpecialView_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::View> tableViewHeadView_;
    std::shared_ptr<TagImageView> firstImageView_;
    std::shared_ptr<ui::Label> tableViewHeadLab_;
    ListController<Post> list_;
};

}  // namespace zarv
