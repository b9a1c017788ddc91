/*
 * Builds the table sections of the post pages as closures over one PostPageModel. The sections
 * keep no row data of their own: counts, heights and cells are worked out from the model whenever
 * the table asks, so new model contents show after a reload. The model is held by reference and
 * must outlive the sections at the same address, while the replies and actions are held by shared
 * pointer. registerCells() has to run before the table asks for cells, because the builders
 * dequeue them by type.
 */
#include "Post/PostSections.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Post/ExceedViewCell.h"
#include "Post/PostRelatedRows.h"
#include "Post/TieZiLoadingCell.h"
#include "Post/TieZiOriginalMessageCell.h"
#include "Post/TieZiOriginalMessageCell2.h"
#include "Post/TieZiTitleCell.h"
#include "Post/VideoDesCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LiebiaoCell.h"
#include "Widgets/MainImageCell.h"
#include "Widgets/PostActions.h"
#include "Widgets/PostReplies.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiSplitLineCell.h"
#include "Widgets/VideoGouZarvCell.h"
#include "ui/ImageView.h"

namespace zarv {

namespace {

// Gives a signed count, so it can be compared with path.row without mixing signed and unsigned
// values.
template <class Record>
int64_t sizeOf(const RecordList<Record>& list) { return static_cast<int64_t>(list.size()); }

}  // namespace

void PostSections::registerCells(ui::TableView& table) {
    zarv::registerCells<TieZiTitleCell, TieZiLoadingCell, TieZiOriginalMessageCell, TieZiOriginalMessageCell2>(table);
    zarv::registerCells<TieZiReplyCell_2, LiebiaoCell, VideoGouZarvCell, VideoDesCell, ExceedViewCell, TieZiGoToWebCell>(table);
    // Also registers the split line cell that heads both goods sections.
    PostRelatedRows::registerCells(table);
}

TableSection PostSections::title(const PostPageModel& post) {
    // The model's default title is one space and not empty, so the row stands while the post
    // loads; an empty title drops the row.
    return {.rows = [&post] { return post.titleStr.empty() ? 0 : 1; },
            .height = [&post](int64_t, double W) { return TieZiTitleCell::tieZiTitleCellHeight(post.titleStr, W); },
            .cell = [&post](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiTitleCell>(path);
                cell->setupTieZiTitleCell(post.titleStr);
                return cell;
            }};
}

TableSection PostSections::loading(const PostPageModel& post) {
    // Sets no row count, leaving TableSection's default; isLoadIng changes the height and the
    // filling of the row, not its presence.
    return {.height = [&post](int64_t, double) { return TieZiLoadingCell::tieZiLoadingCellHeight(post.isLoadIng); },
            .cell = [&post](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiLoadingCell>(path);
                cell->setupTieZiLoadingCell(post.isLoadIng);
                return cell;
            }};
}

TableSection PostSections::author(const PostPageModel& post, OpenUser openUser) {
    // One row serves two cards. A repost's original writer comes first; the follow card needs both
    // showCare and an existing user. The height and cell closures test the original in the same
    // order, or one card would get the other's height.
    return {.rows = [&post] { return post.original.exists() || (post.showCare && post.nuser.exists()) ? 1 : 0; },
            .height = [&post](int64_t, double W) {
                if (post.original.exists()) return TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(post.original, W);
                return TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2();
            },
            .cell = [&post, openUser](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (post.original.exists()) {
                    auto cell = table.dequeue<TieZiOriginalMessageCell>(path);
                    cell->setupTieZiOriginalMessageCell(post.original);
                    return cell;
                }
                auto cell = table.dequeue<TieZiOriginalMessageCell2>(path);
                cell->setupTieZiOriginalMessageCell2(post.nuser);
                // Set at each dequeue, since a reused cell may come from another row or have no
                // action yet.
                cell->setUserAction(openUser);
                return cell;
            }};
}

TableSection PostSections::body(const PostPageModel& post, std::shared_ptr<const PostBodyRows> rows) {
    // Lets PostBodyRows build the section from the model's blocks; webLinks() instead draws the
    // same list with a single kind of row.
    return PostBodyRows::section(std::move(rows), post.tieZiMessageArray);
}

TableSection PostSections::likers(const std::shared_ptr<PostActions>& actions, std::function<bool()> shown) {
    // The condition is asked again at each query, so the row can come and go without rebuilding
    // the section. It must not be empty, as calling an empty function throws.
    return {.rows = [shown] { return shown() ? 1 : 0; },
            .height = [](int64_t, double) { return PostActions::likersRowHeight(); },
            .cell = [actions](ui::TableView& table, ui::IndexPath path) { return actions->likersCell(table, path); }};
}

TableSection PostSections::replies(const std::shared_ptr<PostReplies>& replies) {
    // Each closure holds its own shared pointer, and the count is read afresh, so replies added
    // later appear at the next reload.
    return {.rows = [replies] { return static_cast<int64_t>(replies->count()); },
            .height = [replies](int64_t row, double W) { return replies->heightForRow(static_cast<size_t>(row), W); },
            .cell = [replies](ui::TableView& table, ui::IndexPath path) { return replies->cellForRow(table, path); }};
}

TableSection PostSections::goods(const PostPageModel& post, OpenGoods open) {
    // The closures capture this by reference, which binds them to the model's member and not to
    // the local name, so they stay valid after the return.
    const RecordList<Goods>& products = post.productArray;
    // The head counts as a row only when there are goods: 3 products give 4 rows, none give 0. Row
    // r therefore shows product r - 1.
    return {.rows = [&products] { return sizeOf(products) == 0 ? 0 : sizeOf(products) + 1; },
            .height = [](int64_t row, double) { return row == 0 ? TieZiSplitLineCell::tieZiSplitLineCellHeight() : 120.0; },
            .cell = [&products](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) return PostRelatedRows::goodsHead(table, path);
                auto cell = table.dequeue<LiebiaoCell>(path);
                cell->setUpLiebiaoCellWithDict(products.at(static_cast<size_t>(path.row - 1)));
                // The first product stands directly under the head and goes without its line.
                cell->lineView()->setHidden(path.row == 1);
                return cell;
            },
            .select = [&products, open](ui::TableView&, ui::IndexPath path) {
                // A tap on the head, row 0, is ignored; without the test it would ask for product
                // -1.
                if (path.row >= 1) open(products.at(static_cast<size_t>(path.row - 1)));
            }};
}

TableSection PostSections::related(const PostPageModel& post, OpenPost open) {
    const RecordList<Post>& posts = post.otherTieZiArray;
    // There is no select closure because a row holds two posts: the cell itself reports which one
    // was tapped through `open`.
    return {.rows = [&posts] { return PostRelatedRows::count(posts); },
            .height = [](int64_t row, double W) { return PostRelatedRows::heightForRow(static_cast<size_t>(row), W); },
            .cell = [&posts, open](ui::TableView& table, ui::IndexPath path) { return PostRelatedRows::cell(table, path, posts, open); }};
}

TableSection PostSections::videoAuthor(const PostPageModel& post, OpenUser openUser) {
    // The same test as the follow card in author(), without the original writer, which
    // fromVideoReply() does not fill. The row is 10 points higher than the card's own height.
    return {.rows = [&post] { return post.nuser.exists() && post.showCare ? 1 : 0; },
            .height = [](int64_t, double) { return TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2() + 10; },
            .cell = [&post, openUser](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiOriginalMessageCell2>(path);
                // The card keeps its own layout: its name line at 40 would lie over the avatar.
                cell->setupTieZiOriginalMessageCell2(post.nuser);
                cell->setUserAction(openUser);
                return cell;
            }};
}

TableSection PostSections::description(const PostPageModel& post, std::weak_ptr<VideoDesCellDelegate> delegate) {
    // Height and filling both read the post of the reply, so the two agree; before the reply they
    // work on a post that does not exist yet.
    return {.height = [&post](int64_t, double W) { return VideoDesCell::setVideoDesCellHeightWithDict(post.post, W); },
            .cell = [&post, delegate](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<VideoDesCell>(path);
                cell->setVideoDesCellWithDict(post.post);
                // The closure and the section hold the delegate weakly, so the table does not keep
                // it alive.
                cell->setDelegate(delegate);
                return cell;
            }};
}

TableSection PostSections::webLinks(const PostPageModel& post, std::function<void(const std::string& url)> openWeb) {
    // The row kind is fixed here and not taken from each block, so every block is drawn as a web
    // link whatever its own kind. The closures keep this reference, so the row description must
    // live as long as the section.
    const PostBodyRows::Row& link = PostBodyRows::row(BlockKind::WebLink);
    // Sets the web tap alone and leaves the other taps at their defaults, as web links are the
    // only rows here.
    const PostBodyRows::Taps taps{.openWeb = std::move(openWeb)};
    const RecordList<PostBlock>& blocks = post.tieZiMessageArray;
    return {.rows = [&blocks] { return sizeOf(blocks); },
            .height = [&link, &blocks](int64_t row, double W) -> double {
                const auto index = static_cast<size_t>(row);
                // The height depends on the following block too. With 3 blocks, row 2 asks for
                // block 3 and relies on at() giving a blank record past the end.
                return link.height(blocks.at(index), blocks.at(index + 1), W);
            },
            .cell = [&link, &blocks, taps](ui::TableView& table, ui::IndexPath path) {
                return link.cell(table, path, blocks.at(static_cast<size_t>(path.row)), taps);
            }};
}

TableSection PostSections::videoGoods(const PostPageModel& post, OpenGoods open) {
    const RecordList<Goods>& products = post.productArray;
    return {.rows = [&products] { return sizeOf(products) == 0 ? 0 : sizeOf(products) + 1; },
            .height = [](int64_t row, double) { return row == 0 ? 45.0 : ExceedViewCell::setExceedViewCellHeight(); },
            .cell = [&products](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) return PostRelatedRows::goodsHead(table, path);
                auto cell = table.dequeue<ExceedViewCell>(path);
                cell->setExceedViewCellWithDict(products.at(static_cast<size_t>(path.row - 1)));
                // The line of this cell lies at the bottom of the row, so it is the last product
                // that goes without: with 3 products, row 3.
                cell->lineView()->setHidden(path.row == sizeOf(products));
                return cell;
            },
            .select = [&products, open](ui::TableView&, ui::IndexPath path) {
                // The upper bound covers a list that has become shorter since the rows were drawn;
                // a tap on a row past its end opens nothing.
                if (path.row >= 1 && path.row <= sizeOf(products)) open(products.at(static_cast<size_t>(path.row - 1)));
            }};
}

}  // namespace zarv
