#include "Widgets/PostBodyRows.h"

#include "Category/SafeAccess.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TieZiCommodityCell.h"
#include "Widgets/TieZiBuyNowCell.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiImageCell.h"
#include "Widgets/TieZiTextCell.h"
#include "Widgets/TieZiTopicViewCell.h"
#include "Widgets/TieZiVideoCell.h"
#include "Widgets/TieZiVideoTopicCell.h"

namespace zarv {

namespace {

bool isCommodityType(int32_t type) { return type == 0 || type == 2 || type == 3; }

}  // namespace

void PostBodyRows::registerCells(ui::TableView& table) {
    zarv::registerCells<TieZiTextCell, TieZiImageCell, TieZiVideoCell, TieZiCommodityCell, TieZiBuyNowCell,
                        TieZiTopicViewCell, TieZiGoToWebCell, TieZiVideoTopicCell>(table);
}

int32_t PostBodyRows::height(const PostBlock& block, const PostBlock& next, double W) {
    const PostBlock unsupported(TieZiTextCell::unsupportedBlock());
    switch (block.kind()) {
    case BlockKind::Text: return TieZiTextCell::tieZiTextCellHeight(block, W);
    case BlockKind::Picture: return TieZiImageCell::tieZiImageCellHeightPIC(block.picture(), next, W);
    case BlockKind::Video: return TieZiVideoCell::tieZiVideoCellHeight(block, W);
    case BlockKind::Goods: {
        const int32_t type = block.productType();
        if (type == 1) return TieZiBuyNowCell::tieZiBuyNowCellHeight();
        if (isCommodityType(type)) return TieZiCommodityCell::tieZiCommodityCell(block);
        return TieZiTextCell::tieZiTextCellHeight(unsupported, W);
    }
    case BlockKind::LinkedPost: return TieZiTopicViewCell::tieZiTopicViewCell();
    case BlockKind::WebLink: return TieZiGoToWebCell::tieZiGoToWebCellHeight();
    case BlockKind::VideoPost: return TieZiVideoTopicCell::tieZiVideoTopicCellHeight(block, W);
    case BlockKind::Campaign:
    case BlockKind::Unsupported: break;
    }
    return TieZiTextCell::tieZiTextCellHeight(unsupported, W);
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::cell(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                      const Actions& actions) {
    switch (block.kind()) {
    case BlockKind::Text: return dequeueFilled<TieZiTextCell>(table, path, &TieZiTextCell::setupTieZiTextCell, block);
    case BlockKind::Picture: return dequeueFilled<TieZiImageCell>(table, path, &TieZiImageCell::setupTieZiImageCell, block);
    case BlockKind::Video: return dequeueFilled<TieZiVideoCell>(table, path, &TieZiVideoCell::setupTieZiVideoCell, block);
    case BlockKind::Goods:
        if (auto cell = goodsCell(table, path, block, actions)) return cell;
        break;
    case BlockKind::LinkedPost:
        return dequeueFilled<TieZiTopicViewCell>(table, path, &TieZiTopicViewCell::setupTieZiTopicViewCell, block);
    case BlockKind::WebLink: {
        auto cell = dequeueFilled<TieZiGoToWebCell>(table, path, &TieZiGoToWebCell::setupTieZiGoToWebCell, block);
        cell->setOpenWEBAction(actions.openWeb);
        return cell;
    }
    case BlockKind::VideoPost:
        return dequeueFilled<TieZiVideoTopicCell>(table, path, &TieZiVideoTopicCell::setupTieZiVideoTopicCell, block);
    case BlockKind::Campaign:
    case BlockKind::Unsupported: break;
    }
    return dequeueFilled<TieZiTextCell>(table, path, &TieZiTextCell::setupTieZiTextCell,
                                        PostBlock(TieZiTextCell::unsupportedBlock()));
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::goodsCell(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                           const Actions& actions) {
    const int32_t type = block.productType();
    if (type == 1)
        return dequeueFilled<TieZiBuyNowCell>(table, path, &TieZiBuyNowCell::setupTtieZiBuyNowCell, block.product(),
                                              actions.buyNow);
    if (isCommodityType(type))
        return dequeueFilled<TieZiCommodityCell>(table, path, &TieZiCommodityCell::setupTieZiCommodityCell, block);
    return nullptr;
}

}  // namespace zarv
