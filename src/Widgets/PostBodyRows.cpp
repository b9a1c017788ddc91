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

int32_t PostBodyRows::height(const PostBlock& block, const PostBlock& next) {
    const PostBlock unsupported(TieZiTextCell::unsupportedBlock());
    switch (block.kind()) {
    case BlockKind::Text: return TieZiTextCell::tieZiTextCellHeight(block);
    case BlockKind::Picture: return TieZiImageCell::tieZiImageCellHeightPIC(block.picture(), next);
    case BlockKind::Video: return TieZiVideoCell::tieZiVideoCellHeight(block);
    case BlockKind::Goods: {
        const int32_t type = block.productType();
        if (type == 1) return TieZiBuyNowCell::tieZiBuyNowCellHeight();
        if (isCommodityType(type)) return TieZiCommodityCell::tieZiCommodityCell(block);
        return TieZiTextCell::tieZiTextCellHeight(unsupported);
    }
    case BlockKind::LinkedPost: return TieZiTopicViewCell::tieZiTopicViewCell();
    case BlockKind::WebLink: return TieZiGoToWebCell::tieZiGoToWebCellHeight();
    case BlockKind::VideoPost: return TieZiVideoTopicCell::tieZiVideoTopicCellHeight(block);
    case BlockKind::Campaign:
    case BlockKind::Unsupported: break;
    }
    return TieZiTextCell::tieZiTextCellHeight(unsupported);
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::cell(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                      const Actions& actions) {
    auto text = [&](const PostBlock& shown) {
        auto cell = table.dequeue<TieZiTextCell>(path);
        cell->setupTieZiTextCell(shown);
        return std::static_pointer_cast<ui::TableViewCell>(cell);
    };
    switch (block.kind()) {
    case BlockKind::Text: return text(block);
    case BlockKind::Picture: {
        auto cell = table.dequeue<TieZiImageCell>(path);
        cell->setupTieZiImageCell(block);
        return cell;
    }
    case BlockKind::Video: {
        auto cell = table.dequeue<TieZiVideoCell>(path);
        cell->setupTieZiVideoCell(block);
        return cell;
    }
    case BlockKind::Goods:
        if (auto cell = goodsCell(table, path, block, actions)) return cell;
        break;
    case BlockKind::LinkedPost: {
        auto cell = table.dequeue<TieZiTopicViewCell>(path);
        cell->setupTieZiTopicViewCell(block);
        return cell;
    }
    case BlockKind::WebLink: {
        auto cell = table.dequeue<TieZiGoToWebCell>(path);
        cell->setupTieZiGoToWebCell(block);
        cell->setOpenWEBAction(actions.openWeb);
        return cell;
    }
    case BlockKind::VideoPost: {
        auto cell = table.dequeue<TieZiVideoTopicCell>(path);
        cell->setupTieZiVideoTopicCell(block);
        return cell;
    }
    case BlockKind::Campaign:
    case BlockKind::Unsupported: break;
    }
    return text(PostBlock(TieZiTextCell::unsupportedBlock()));
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::goodsCell(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                           const Actions& actions) {
    const int32_t type = block.productType();
    if (type == 1) {
        auto cell = table.dequeue<TieZiBuyNowCell>(path);
        cell->setupTtieZiBuyNowCell(block.product(), actions.buyNow);
        return cell;
    }
    if (isCommodityType(type)) {
        auto cell = table.dequeue<TieZiCommodityCell>(path);
        cell->setupTieZiCommodityCell(block);
        return cell;
    }
    return nullptr;
}

}  // namespace zarv
