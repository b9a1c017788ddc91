#include "Home/HomeFeedRows.h"

#include "Core/QAVBaseViewController.h"
#include "Core/TagModel.h"
#include "Home/MainPageProductCell.h"
#include "Home/MainPageProductsCell.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/MainPageTopicsCell.h"
#include "Home/TopicListViewController.h"
#include "Widgets/MainImageCell.h"
#include "Widgets/PhotoTagView.h"
#include "Widgets/RegisterCells.h"
#include "foundation/BindWeak.h"

namespace zarv {

namespace {

// The list kind of the posts about one photo tag.
constexpr int64_t kPhotoTagList = 3;

}  // namespace

void HomeFeedRows::registerCells(ui::TableView& table) {
    zarv::registerCells<MainPageTopicCell_3, MainPageProductCell, MainImageCell, MainPageProductsCell, MainPageTopicsCell>(table);
}

int64_t HomeFeedRows::height(const RecordList<HomeFeedItem>& rows, int64_t index, double W) {
    if (index < 0 || static_cast<size_t>(index) >= rows.size()) return 0;
    const HomeFeedItem item = rows.at(static_cast<size_t>(index));
    switch (item.kind()) {
    case HomeFeedKind::Post: return MainPageTopicCell_3::mainPageTopicCell_3Height(item, W);
    case HomeFeedKind::Advert:
    case HomeFeedKind::Campaign: {
        const auto next = static_cast<size_t>(index) + 1;
        return MainImageCell::mainImageCellHeightNextDic(rows.at(next).value(), W);
    }
    case HomeFeedKind::Goods: return MainPageProductCell::mainPageProductCellHeight(item, W);
    case HomeFeedKind::GoodsStrip: return MainPageProductsCell::mainPageProductsCellHeight();
    case HomeFeedKind::PostStrip: return MainPageTopicsCell::mainPageTopicsCellHeight();
    default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> HomeFeedRows::dequeue(ui::TableView& table, ui::IndexPath path, HomeFeedKind kind) {
    switch (kind) {
    case HomeFeedKind::Post: return table.dequeue<MainPageTopicCell_3>(path);
    case HomeFeedKind::Advert:
    case HomeFeedKind::Campaign: return table.dequeue<MainImageCell>(path);
    case HomeFeedKind::Goods: return table.dequeue<MainPageProductCell>(path);
    case HomeFeedKind::GoodsStrip: return table.dequeue<MainPageProductsCell>(path);
    case HomeFeedKind::PostStrip: return table.dequeue<MainPageTopicsCell>(path);
    default: return std::make_shared<ui::TableViewCell>();
    }
}

void HomeFeedRows::fill(ui::TableViewCell& cell, const HomeFeedItem& item, QAVBaseViewController& page) {
    switch (item.kind()) {
    case HomeFeedKind::Post:
        if (auto* card = dynamic_cast<MainPageTopicCell_3*>(&cell))
            card->setupMainPageTopicCell_3(item, fnd::bindWeak(&page, [](QAVBaseViewController& self, PhotoTagView& tag) {
                                               openPhotoTag(self, tag);
                                           }));
        break;
    case HomeFeedKind::Advert:
    case HomeFeedKind::Campaign:
        if (auto* picture = dynamic_cast<MainImageCell*>(&cell)) picture->setupMainImageCell(PostBlock(item.value()));
        break;
    case HomeFeedKind::Goods:
        if (auto* goods = dynamic_cast<MainPageProductCell*>(&cell)) goods->setupMainPageProductCell(item);
        break;
    case HomeFeedKind::GoodsStrip:
        if (auto* strip = dynamic_cast<MainPageProductsCell*>(&cell)) strip->setupMainPageProductsCell(item.ptheme());
        break;
    case HomeFeedKind::PostStrip:
        if (auto* strip = dynamic_cast<MainPageTopicsCell*>(&cell)) strip->setupMainPageTopicsCell(item);
        break;
    default: break;
    }
}

void HomeFeedRows::openPhotoTag(QAVBaseViewController& page, PhotoTagView& tag) {
    if (!tag.tagModel()) return;
    page.pushOnTabBar(std::make_shared<TopicListViewController>(kPhotoTagList, tag.tagModel()->valueID(), fnd::Value()));
}

}  // namespace zarv
