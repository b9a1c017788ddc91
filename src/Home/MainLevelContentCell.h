#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Goods.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One goods of a grading level: the goods area (picture, channel, title, price, former price),
// below it one post about the goods when the server sends one, and a button to all posts about
// the goods when there are at least two.
class MainLevelContentCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainLevelContentCell";
    using DictAction = std::function<void(const fnd::Value&)>;

    static std::shared_ptr<MainLevelContentCell> create();

    void setupMainLevelContentCell(const Goods& goods);
    // 282 with the button, 242 when the record has the key `topic` (even holding null), else 145.
    static int32_t mainLevelContentCellHeight(const Goods& goods);

    // The goods area (the record), the post area (the record's `topic`), the button (the record).
    void setActionCommodityZoom(DictAction f) { actionCommodityZoom_ = std::move(f); }
    void setActionTopicZoom(DictAction f) { actionTopicZoom_ = std::move(f); }
    void setActionMoreZoom(DictAction f) { actionMoreZoom_ = std::move(f); }
    void actionCommodityView();
    void actionTopicView();
    void actionMoreBtn();

    const Goods& messageDic() const { return messageDic_; }

private:
    void buildCommodityArea();
    void buildRelatedAreas();
    // Places the areas below the goods from the three constraint values.
    void layoutAreas();

    Goods messageDic_;
    DictAction actionCommodityZoom_, actionTopicZoom_, actionMoreZoom_;
    std::shared_ptr<ui::View> commodityView_, otherView_, topicView_, lastLineView_;
    std::shared_ptr<ui::ImageView> pImageView_, topicImageView_;
    std::shared_ptr<ui::Label> channelLab_, pTitleLab_, priceLab_, yPriceLab_, otherLab_, topicContentLab_;
    std::shared_ptr<ui::Button> moreBtn_;
    double otherViewHeight_ = 0;
    double topicViewHeight_ = 0;
    double lastLineViewTop_ = 0;
};

}  // namespace zarv
