#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A sideways strip of post tiles (picture and two lines of title) under a title bar whose button
// scrolls two tiles on.
class MainPageTopicsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainPageTopicsCell";
    static constexpr double kTileStep = 139;
    using PostAction = std::function<void(const Post&)>;

    static std::shared_ptr<MainPageTopicsCell> create();
    MainPageTopicsCell();

    // Fills the strip from the item's `ts`; the same posts again keep the tiles and the offset.
    void setupMainPageTopicsCell(const HomeFeedItem& item);
    static int32_t mainPageTopicsCellHeight() { return 236; }
    void setTopicAction(PostAction action) { topicAction_ = std::move(action); }
    void productTapAction(int64_t tag);
    void showOtherTopic();


private:
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::View> headLine_, tView_;
    std::shared_ptr<ui::Label> tLabel_;
    std::shared_ptr<ui::Button> tBtn_;
    std::shared_ptr<ui::View> footLine_;
    PostAction topicAction_;
    RecordList<Post> messageArray_;
};

}  // namespace zarv
