/*
 * Maps a flat list of related posts onto one head row followed by rows of two posts. count(),
 * heightForRow() and cell() share this numbering, with row 0 as the head, so a change to it must
 * be made in all three.
 */
#include "Post/PostRelatedRows.h"

#include "Post/TieZiSplitLine2Cell.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TieZiOtherTopicCell.h"
#include "Widgets/TieZiSplitLineCell.h"

namespace zarv {

void PostRelatedRows::registerCells(ui::TableView& tableView) {
    // The qualifier is needed: inside the class the bare name would find this method and not the
    // free template.
    zarv::registerCells<TieZiSplitLineCell, TieZiSplitLine2Cell, TieZiOtherTopicCell>(tableView);
}

std::shared_ptr<ui::TableViewCell> PostRelatedRows::goodsHead(ui::TableView& tableView, ui::IndexPath path) {
    auto cell = tableView.dequeue<TieZiSplitLineCell>(path);
    cell->setupTieZiSplitLineCell("Zarv超值购");
    return cell;
}

int64_t PostRelatedRows::count(const RecordList<Post>& posts) {
    const size_t n = posts.size();
    // Rounds up so that an odd last post gets a row: 5 posts give 3 rows plus the head, 4 in all.
    return n == 0 ? 0 : static_cast<int64_t>((n + 1) / 2) + 1;
}

double PostRelatedRows::heightForRow(size_t row, double W) {
    return row == 0 ? TieZiSplitLine2Cell::tieZiSplitLine2CellHeight() : TieZiOtherTopicCell::tieZiOtherTopicCellHeight(W);
}

std::shared_ptr<ui::TableViewCell> PostRelatedRows::cell(ui::TableView& tableView, ui::IndexPath path,
                                                         const RecordList<Post>& posts, Open open) {
    const size_t row = static_cast<size_t>(path.row);
    if (row == 0) {
        auto cell = tableView.dequeue<TieZiSplitLine2Cell>(path);
        cell->setupTieZiSplitLine2Cell("相关推荐");
        return cell;
    }
    auto cell = tableView.dequeue<TieZiOtherTopicCell>(path);
    // Row 1 takes posts 0 and 1, row 2 takes 2 and 3. With 5 posts, row 3 asks for 4 and 5, and
    // relies on at() giving a blank record past the end.
    cell->setupTieZiOtherTopicCellDic1(posts.at(2 * row - 2), posts.at(2 * row - 1));
    cell->setActionOtherTopicBtn(std::move(open));
    return cell;
}

}  // namespace zarv
