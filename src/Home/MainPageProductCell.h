#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "Core/RelatedItem.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

class TagImageView;

// The goods card of the home feed: the goods picture (the area collapses without one), title,
// channel, price with the former price, and a strip with the related item's text and picture.
class MainPageProductCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainPageProductCell";
    static constexpr double kPictureRatio = 0.8531249761581421;
    using ArticleAction = std::function<void(const fnd::Value& article)>;

    static std::shared_ptr<MainPageProductCell> create();
    MainPageProductCell();

    void setupMainPageProductCell(const HomeFeedItem& item);
    static int32_t mainPageProductCellHeight(const HomeFeedItem& item, double W);
    // A tap on the related-item strip (the category list sets it; the home feed does not).
    void setActionTopicView(ArticleAction action) { actionTopicView_ = std::move(action); }
    void topicViewAction();
    void layoutSubviews() override;

    const std::shared_ptr<TagImageView>& tagImageView();
    // The picture area's constraint: 0 leaves it W x 0.853125 high, W collapses it.
    double firstImgAspect() const { return firstImgAspect_; }

private:
    void applyPictureArea();
    void buildTopicStrip(double W);

    std::shared_ptr<ui::View> topicMessageView_;
    std::shared_ptr<ui::Label> fromLab_, titleLab_, fromContentLab_;
    ArticleAction actionTopicView_;
    RelatedItem articleDic_;
    std::shared_ptr<TagImageView> tagImageView_;
    std::shared_ptr<ui::View> bigImageView_;
    Goods productDic_;
    std::shared_ptr<ui::Label> priceLab_;
    double firstImgAspect_ = 0;
    std::shared_ptr<ui::Label> topicContentLab_;
    std::shared_ptr<ui::ImageView> topicHeadImageView_;
    std::shared_ptr<ui::View> footLine_;
};

}  // namespace zarv
