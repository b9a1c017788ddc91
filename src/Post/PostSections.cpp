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

constexpr const char* kMainImageCell = "MainImageCell";

// The campaign or advertisement picture row of a body (kind 7): the picture W wide and as high as
// the home feed's picture row makes it, 20 points below it.
std::shared_ptr<ui::TableViewCell> makeMainImageCell() {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kMainImageCell);
    const double W = screenWidth();
    const double h = std::floor(MainImageCell::kPictureRatio * W);
    cell->setFrame({0, 0, W, h + 20});
    cell->contentView()->setFrame(cell->bounds());
    kitImageView(*cell->contentView(), {.frame = {0, 0, W, h}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true})
        ->setTag(1);
    return cell;
}

template <class Record>
int64_t sizeOf(const RecordList<Record>& list) { return static_cast<int64_t>(list.size()); }

}  // namespace

void PostSections::registerCells(ui::TableView& table) {
    zarv::registerCells<TieZiTitleCell, TieZiLoadingCell, TieZiOriginalMessageCell, TieZiOriginalMessageCell2>(table);
    PostBodyRows::registerCells(table);
    table.registerCellClass(kMainImageCell, [](const std::string&) { return makeMainImageCell(); });
    zarv::registerCells<TieZiReplyCell_2, LiebiaoCell, VideoGouZarvCell, VideoDesCell, ExceedViewCell, TieZiGoToWebCell>(table);
    PostRelatedRows::registerCells(table);
}

TableSection PostSections::title(const std::string& title) {
    return {.rows = [&title] { return title.empty() ? 0 : 1; },
            .height = [&title](int64_t, double W) { return TieZiTitleCell::tieZiTitleCellHeight(title, W); },
            .cell = [&title](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiTitleCell>(path);
                cell->setupTieZiTitleCell(title);
                return cell;
            }};
}

TableSection PostSections::loading(const bool& loading) {
    return {.height = [&loading](int64_t, double) { return TieZiLoadingCell::tieZiLoadingCellHeight(loading); },
            .cell = [&loading](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiLoadingCell>(path);
                cell->setupTieZiLoadingCell(loading);
                return cell;
            }};
}

TableSection PostSections::author(const User& original, const User& author, const bool& showAuthor, OpenUser openUser,
                                  std::shared_ptr<AppEnvironment> environment) {
    return {.rows = [&] { return original.exists() || (showAuthor && author.exists()) ? 1 : 0; },
            .height = [&original](int64_t, double W) {
                if (original.exists()) return TieZiOriginalMessageCell::tieZiOriginalMessageCellHeight(original, W);
                return TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2();
            },
            .cell = [&original, &author, openUser, environment](ui::TableView& table,
                                                                ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (original.exists()) {
                    auto cell = table.dequeue<TieZiOriginalMessageCell>(path);
                    cell->setupTieZiOriginalMessageCell(original);
                    return cell;
                }
                auto cell = table.dequeue<TieZiOriginalMessageCell2>(path);
                cell->setupTieZiOriginalMessageCell2(author, environment);
                cell->setUserAction(openUser);
                return cell;
            }};
}

double PostSections::bodyRowHeight(const RecordList<PostBlock>& blocks, size_t row, double W) {
    const PostBlock block = blocks.at(row);
    if (block.kind() == BlockKind::Campaign) return MainImageCell::mainImageCellHeightNextDic(fnd::Value(), W) + 20;
    return PostBodyRows::height(block, blocks.at(row + 1), W);
}

TableSection PostSections::body(const RecordList<PostBlock>& blocks, PostBodyRows::Actions actions, std::function<void(const PostBlock&)> open) {
    return {.rows = [&blocks] { return sizeOf(blocks); },
            .height = [&blocks](int64_t row, double W) { return bodyRowHeight(blocks, static_cast<size_t>(row), W); },
            .cell = [&blocks, actions](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                const PostBlock block = blocks.at(static_cast<size_t>(path.row));
                if (block.kind() != BlockKind::Campaign) return PostBodyRows::cell(table, path, block, actions);
                auto cell = table.dequeueReusableCell(kMainImageCell);
                cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(1)))
                    picture->setImageWithURL(block.bannerPicture(), ui::Image::named("默认图500.png"));
                return cell;
            },
            .select = [&blocks, open](ui::TableView&, ui::IndexPath path) { open(blocks.at(static_cast<size_t>(path.row))); }};
}

TableSection PostSections::likers(const std::shared_ptr<PostActions>& actions, std::function<bool()> shown) {
    return {.rows = [shown] { return shown() ? 1 : 0; },
            .height = [](int64_t, double) { return PostActions::likersRowHeight(); },
            .cell = [actions](ui::TableView& table, ui::IndexPath path) { return actions->likersCell(table, path); }};
}

TableSection PostSections::replies(const std::shared_ptr<PostReplies>& replies) {
    return {.rows = [replies] { return static_cast<int64_t>(replies->count()); },
            .height = [replies](int64_t row, double W) { return replies->heightForRow(static_cast<size_t>(row), W); },
            .cell = [replies](ui::TableView& table, ui::IndexPath path) { return replies->cellForRow(table, path); }};
}

TableSection PostSections::goods(const RecordList<Goods>& products, OpenGoods open) {
    return {.rows = [&products] { return sizeOf(products) == 0 ? 0 : sizeOf(products) + 1; },
            .height = [](int64_t row, double) { return row == 0 ? TieZiSplitLineCell::tieZiSplitLineCellHeight() : 120.0; },
            .cell = [&products](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) return PostRelatedRows::goodsHead(table, path);
                auto cell = table.dequeue<LiebiaoCell>(path);
                cell->setUpLiebiaoCellWithDict(products.at(static_cast<size_t>(path.row - 1)));
                cell->lineView()->setHidden(path.row == 1);
                return cell;
            },
            .select = [&products, open](ui::TableView&, ui::IndexPath path) {
                if (path.row >= 1) open(products.at(static_cast<size_t>(path.row - 1)));
            }};
}

TableSection PostSections::related(const RecordList<Post>& posts, OpenPost open) {
    return {.rows = [&posts] { return PostRelatedRows::count(posts); },
            .height = [](int64_t row, double W) { return PostRelatedRows::heightForRow(static_cast<size_t>(row), W); },
            .cell = [&posts, open](ui::TableView& table, ui::IndexPath path) { return PostRelatedRows::cell(table, path, posts, open); }};
}

TableSection PostSections::videoAuthor(const User& author, const bool& showAuthor, OpenUser openUser,
                                       std::shared_ptr<AppEnvironment> environment) {
    return {.rows = [&author, &showAuthor] { return author.exists() && showAuthor ? 1 : 0; },
            .height = [](int64_t, double) { return TieZiOriginalMessageCell2::tieZiOriginalMessageCellHeight2() + 10; },
            .cell = [&author, openUser, environment](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiOriginalMessageCell2>(path);
                // The card keeps its own layout: its name line at 40 would lie over the avatar.
                cell->setupTieZiOriginalMessageCell2(author, environment);
                cell->setUserAction(openUser);
                return cell;
            }};
}

TableSection PostSections::description(const Post& post, std::weak_ptr<VideoDesCellDelegate> delegate) {
    return {.height = [&post](int64_t, double W) { return VideoDesCell::setVideoDesCellHeightWithDict(post, W); },
            .cell = [&post, delegate](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<VideoDesCell>(path);
                cell->setVideoDesCellWithDict(post);
                cell->setDelegate(delegate);
                return cell;
            }};
}

TableSection PostSections::webLinks(const RecordList<PostBlock>& blocks, std::function<void(const std::string& url)> openWeb) {
    return {.rows = [&blocks] { return sizeOf(blocks); },
            .height = [](int64_t, double) { return TieZiGoToWebCell::tieZiGoToWebCellHeight(); },
            .cell = [&blocks, openWeb](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeue<TieZiGoToWebCell>(path);
                cell->setupTieZiGoToWebCell(blocks.at(static_cast<size_t>(path.row)));
                cell->setOpenWEBAction(openWeb);
                return cell;
            }};
}

TableSection PostSections::videoGoods(const RecordList<Goods>& products, OpenGoods open) {
    return {.rows = [&products] { return sizeOf(products) == 0 ? 0 : sizeOf(products) + 1; },
            .height = [](int64_t row, double) { return row == 0 ? 45.0 : ExceedViewCell::setExceedViewCellHeight(); },
            .cell = [&products](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                if (path.row == 0) return PostRelatedRows::goodsHead(table, path);
                auto cell = table.dequeue<ExceedViewCell>(path);
                cell->setExceedViewCellWithDict(products.at(static_cast<size_t>(path.row - 1)));
                cell->lineView()->setHidden(path.row == sizeOf(products));
                return cell;
            },
            .select = [&products, open](ui::TableView&, ui::IndexPath path) {
                if (path.row >= 1 && path.row <= sizeOf(products)) open(products.at(static_cast<size_t>(path.row - 1)));
            }};
}

}  // namespace zarv
