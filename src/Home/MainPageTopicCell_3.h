#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class PhotoTagView;
class TagImageView;

// The post card of the home feed: the post's first picture with its photo tags, the title, up
// to three lines of text, and the reply and like counts beside a "view" box.
class MainPageTopicCell_3 : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainPageTopicCell_3";
    static constexpr double kPictureRatio = 0.8531249761581421;
    using PhotoTagAction = std::function<void(PhotoTagView&)>;

    static std::shared_ptr<MainPageTopicCell_3> create();
    MainPageTopicCell_3();

    // Fills the card from the item's `topic`; tag taps go to photoTagAction.
    void setupMainPageTopicCell_3(const HomeFeedItem& item, PhotoTagAction photoTagAction);
    static int32_t mainPageTopicCell_3Height(const HomeFeedItem& item, double W);
    // The height a row W wide gives the text under the title (three lines at most; one line
    // without the line spacing after it; no text, none).
    static double textHeight(const fnd::Value& text, double W);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

    // The card's picture, made on first use.
    const std::shared_ptr<TagImageView>& tagImageView();

private:
    ui::Rect showText(const Post& topic, double top, double W);
    void showCounts(const Post& topic);
    void picturesLoaded(uint64_t fill, const fnd::Value& tags, const PhotoTagAction& action);

    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::Label> cLab_;
    std::shared_ptr<ui::Button> detailBtn_;
    std::shared_ptr<TagImageView> tagImageView_;
    std::shared_ptr<ui::View> messageView_;
    std::shared_ptr<ui::ImageView> replyImageView_;
    std::shared_ptr<ui::Label> replyLab_;
    std::shared_ptr<ui::ImageView> praiseImageView_;
    std::shared_ptr<ui::Label> praiseLab_;
    std::shared_ptr<ui::View> footLine_;
    // Counts the fills, so that a picture loaded for an earlier post lays no tags.
    uint64_t fill_ = 0;
};

}  // namespace zarv
