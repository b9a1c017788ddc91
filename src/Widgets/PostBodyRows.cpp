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

int32_t PostBodyRows::height(const fnd::Value& block, const fnd::Value& next) {
    switch (intValueForKey(block, "t")) {
    case 1: return TieZiTextCell::tieZiTextCellHeight(block);
    case 2: return TieZiImageCell::tieZiImageCellHeightPIC(safeObjectForKey(block, "pic"), next);
    case 3: return TieZiVideoCell::tieZiVideoCellHeight(block);
    case 4: {
        const int32_t type = intValueForKey(safeObjectForKey(block, "product"), "type");
        if (type == 1) return TieZiBuyNowCell::tieZiBuyNowCellHeight();
        if (isCommodityType(type)) return TieZiCommodityCell::tieZiCommodityCell(block);
        return TieZiTextCell::tieZiTextCellHeight(TieZiTextCell::unsupportedBlock());
    }
    case 5: return TieZiTopicViewCell::tieZiTopicViewCell();
    case 6: return TieZiGoToWebCell::tieZiGoToWebCellHeight();
    case 8: return TieZiVideoTopicCell::tieZiVideoTopicCellHeight(block);
    default: return TieZiTextCell::tieZiTextCellHeight(TieZiTextCell::unsupportedBlock());
    }
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::cell(ui::TableView& table, ui::IndexPath path, const fnd::Value& block,
                                                      const Actions& actions) {
    auto text = [&](const fnd::Value& shown) {
        auto cell = table.dequeue<TieZiTextCell>(path);
        cell->setupTieZiTextCell(shown);
        return std::static_pointer_cast<ui::TableViewCell>(cell);
    };
    switch (intValueForKey(block, "t")) {
    case 1: return text(block);
    case 2: {
        auto cell = table.dequeue<TieZiImageCell>(path);
        cell->setupTieZiImageCell(block);
        return cell;
    }
    case 3: {
        auto cell = table.dequeue<TieZiVideoCell>(path);
        cell->setupTieZiVideoCell(block);
        return cell;
    }
    case 4: {
        const fnd::Value product = safeObjectForKey(block, "product");
        const int32_t type = intValueForKey(product, "type");
        if (type == 1) {
            auto cell = table.dequeue<TieZiBuyNowCell>(path);
            cell->setupTtieZiBuyNowCell(product, actions.buyNow);
            return cell;
        }
        if (isCommodityType(type)) {
            auto cell = table.dequeue<TieZiCommodityCell>(path);
            cell->setupTieZiCommodityCell(block);
            return cell;
        }
        return text(TieZiTextCell::unsupportedBlock());
    }
    case 5: {
        auto cell = table.dequeue<TieZiTopicViewCell>(path);
        cell->setupTieZiTopicViewCell(block);
        return cell;
    }
    case 6: {
        auto cell = table.dequeue<TieZiGoToWebCell>(path);
        cell->setupTieZiGoToWebCell(block);
        cell->setOpenWEBAction(actions.openWeb);
        return cell;
    }
    case 8: {
        auto cell = table.dequeue<TieZiVideoTopicCell>(path);
        cell->setupTieZiVideoTopicCell(block);
        return cell;
    }
    default: return text(TieZiTextCell::unsupportedBlock());
    }
}

}  // namespace zarv
