#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Circle/TableChoseViewDelegate.h"
#include "Widgets/PostViewCellDelegate.h"
#include "ui/Button.h"

namespace zarv {

// What the community tab's sort bar and post cards tell their page, answered by a part the page
// owns and handed on to the page's events (bound weakly): a sort button pressed (by its title),
// an entry of the bar chosen, a card and an avatar tapped. The bar and the cells hold the part
// weakly: the page keeps it.
class CommunityFeedTaps : public TableChoseViewDelegate, public PostViewCellDelegate {
public:
    struct Events {
        std::function<void(const std::string& title)> sortChosen;
        std::function<void(int64_t contentId, int32_t type)> entryChosen;
        std::function<void(int64_t topicNum, int32_t typeNum, const std::string& urlStr)> cardTapped;
        std::function<void(int64_t uid)> avatarTapped;
    };

    explicit CommunityFeedTaps(Events events) : events_(std::move(events)) {}

    void tableChoseViewZiXinBtnClick(TableChoseView&, ui::Button& button) override {
        events_.sortChosen(button.titleForState(ui::Normal));
    }
    void tableChoseViewContentId(int64_t contentId, int32_t type) override { events_.entryChosen(contentId, type); }
    void postViewCell(PostViewCell&, ui::View&, int64_t topicNum, int32_t typeNum, const std::string& urlStr) override {
        events_.cardTapped(topicNum, typeNum, urlStr);
    }
    void postViewCell(PostViewCell&, ui::View&, int64_t uid) override { events_.avatarTapped(uid); }

private:
    Events events_;
};

}  // namespace zarv
