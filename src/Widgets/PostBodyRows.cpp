/*
 * Maps each known kind of block to a row description and a tap action in one shared table, and
 * lays a list's own settings over it. Registering, measuring, filling and tapping all start from
 * the block's kind: the table says whether the kind is known, the list's Look may hide it or
 * replace its row, and the Taps carry the result to the page. Measuring and filling ask the same
 * question, shows(), so a block drawn as the fallback text is also measured as that text. Cells
 * have to be registered on the table before rows are asked for.
 */
#include "Widgets/PostBodyRows.h"

#include <cmath>

#include "Category/ScreenSize.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/MainImageCell.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TieZiBuyNowCell.h"
#include "Widgets/TieZiCommodityCell.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiImageCell.h"
#include "Widgets/TieZiTextCell.h"
#include "Widgets/TieZiTopicViewCell.h"
#include "Widgets/TieZiVideoCell.h"
#include "Widgets/TieZiVideoTopicCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

namespace {

using Row = PostBodyRows::Row;
using Taps = PostBodyRows::Taps;
using Look = PostBodyRows::Look;

// One kind of block: its row in a post body, whether a list shows a block of the kind as such
// (every list does when empty) and what a tap on its row opens (nothing when empty).
struct Kind {
    Row row{};
    std::function<bool(const PostBlock& block, const Look& look)> shows{};
    std::function<void(const PostBlock& block, const Taps& taps)> open{};
};

// A row shown by the cell Cell, filled by `setup` with the block.
template <class Cell>
Row shownBy(std::function<int32_t(const PostBlock& block, const PostBlock& next, double W)> height,
            void (Cell::*setup)(const PostBlock&)) {
    // The member pointer `setup` is held by value in the cell function, so the Row can be copied
    // freely. The taps are ignored here: cells built this way have no buttons of their own to
    // connect, and a row that needs them writes its cell function out, as goodsRow and webLinkRow
    // do.
    return {.registerCells = [](ui::TableView& table) { table.registerCell<Cell>(); },
            .height = std::move(height),
            .cell = [setup](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                            const Taps&) -> std::shared_ptr<ui::TableViewCell> { return dequeueFilled<Cell>(table, path, setup, block); }};
}

// A tap that hands the block's record to the page's answer, if it has one; a record that is not
// there is told as missing.
template <class Record>
void hand(const std::function<void(const Record&)>& to, const Record& record, const Taps& taps) {
    // The page's answer is tested before the record, so a tap the page leaves empty stays silent
    // even when the record is absent; `missing` is told only for a tap that would have led
    // somewhere.
    if (!to) return;
    if (record.isNil()) {
        if (taps.missing) taps.missing();
        return;
    }
    to(record);
}

// The reuse identifier under which campaignRow registers and dequeues; both sides must use the
// same string or the dequeue finds no cell.
constexpr const char* kCampaignCell = "MainImageCell";

// The campaign or advertisement picture of a body: the picture W wide and as high as the home
// feed's picture row makes it, 20 points below it.
std::shared_ptr<ui::TableViewCell> makeCampaignCell() {
    // Subviews are added once here, when the cell is created, and a reused cell only gets a new
    // picture. The frames come from the screen's width, not from the width of the list.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kCampaignCell);
    const double W = screenWidth();
    const double h = std::floor(MainImageCell::kPictureRatio * W);
    // The 20 points under the picture are counted here and again in campaignRow's height, so the
    // two change together: a picture 200 high needs a cell and a row of 220.
    cell->setFrame({0, 0, W, h + 20});
    cell->contentView()->setFrame(cell->bounds());
    // Tag 1 is how campaignRow finds this image view again in a dequeued cell; with another tag
    // the picture would silently stay unset.
    kitImageView(*cell->contentView(), {.frame = {0, 0, W, h}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true})
        ->setTag(1);
    return cell;
}

// Goods: type 1 in the buy-now row, any other type the list shows as a commodity.
Row goodsRow() {
    // Both cells are registered because the choice between them is made block by block, from the
    // goods type, when the row is filled.
    return {.registerCells = [](ui::TableView& table) { registerCells<TieZiBuyNowCell, TieZiCommodityCell>(table); },
            .height = [](const PostBlock& block, const PostBlock&, double) {
                // The test for type 1 must match the one in the cell function below, or a row
                // would get the height of the other cell.
                return block.productType() == 1 ? TieZiBuyNowCell::tieZiBuyNowCellHeight() : TieZiCommodityCell::tieZiCommodityCell(block);
            },
            .cell = [](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                       const Taps& taps) -> std::shared_ptr<ui::TableViewCell> {
                // Only the buy-now cell is given the buyNow tap; a commodity has no such button
                // connected, and its row tap goes through the kind's `open`.
                if (block.productType() == 1)
                    return dequeueFilled<TieZiBuyNowCell>(table, path, &TieZiBuyNowCell::setupTtieZiBuyNowCell, block.product(), taps.buyNow);
                return dequeueFilled<TieZiCommodityCell>(table, path, &TieZiCommodityCell::setupTieZiCommodityCell, block);
            }};
}

// A web link's row: the url tap is handed to the cell's own label, and so the kind has no `open`.
Row webLinkRow() {
    return {.registerCells = [](ui::TableView& table) { table.registerCell<TieZiGoToWebCell>(); },
            .height = [](const PostBlock&, const PostBlock&, double) { return TieZiGoToWebCell::tieZiGoToWebCellHeight(); },
            .cell = [](ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                       const Taps& taps) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = dequeueFilled<TieZiGoToWebCell>(table, path, &TieZiGoToWebCell::setupTieZiGoToWebCell, block);
                // Set on every fill, since a reused cell may still hold the action from its
                // earlier use.
                cell->setOpenWEBAction(taps.openWeb);
                return cell;
            }};
}

// The campaign row registers a factory under a name instead of a cell class, because its cell is a
// plain table cell assembled by makeCampaignCell.
Row campaignRow() {
    return {.registerCells = [](ui::TableView& table) { table.registerCellClass(kCampaignCell, [](const std::string&) { return makeCampaignCell(); }); },
            .height = [](const PostBlock&, const PostBlock&, double W) { return MainImageCell::mainImageCellHeightNextDic(fnd::Value(), W) + 20; },
            .cell = [](ui::TableView& table, ui::IndexPath, const PostBlock& block, const Taps&) -> std::shared_ptr<ui::TableViewCell> {
                auto cell = table.dequeueReusableCell(kCampaignCell);
                cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
                // A cell without an image view under tag 1 is returned unfilled. The named image
                // is the placeholder passed along with the block's picture address.
                if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(1)))
                    picture->setImageWithURL(block.bannerPicture(), ui::Image::named("默认图500.png"));
                return cell;
            }};
}

// The table of kinds, built on first use and shared by every list. A new kind of block needs an
// entry here, otherwise it is shown as the fallback text and its tap offers the upgrade.
const std::map<BlockKind, Kind>& kinds() {
    // Allocated once and never destroyed, so the Row references given out by row() stay valid to
    // the end of the program, whatever the order of static destruction.
    static const auto* all = new std::map<BlockKind, Kind>{
        {BlockKind::Text,
         {.row = shownBy<TieZiTextCell>([](const PostBlock& block, const PostBlock&, double W) { return TieZiTextCell::tieZiTextCellHeight(block, W); },
                                        &TieZiTextCell::setupTieZiTextCell)}},
        {BlockKind::Picture,
         {.row = shownBy<TieZiImageCell>(
              [](const PostBlock& block, const PostBlock& next, double W) { return TieZiImageCell::tieZiImageCellHeightPIC(block.picture(), next, W); },
              &TieZiImageCell::setupTieZiImageCell),
          .open = [](const PostBlock& block, const Taps& taps) { hand(taps.picture, block.picture(), taps); }}},
        {BlockKind::Video,
         {.row = shownBy<TieZiVideoCell>([](const PostBlock& block, const PostBlock&, double W) { return TieZiVideoCell::tieZiVideoCellHeight(block, W); },
                                         &TieZiVideoCell::setupTieZiVideoCell),
          .open = [](const PostBlock& block, const Taps& taps) { hand(taps.video, block.video(), taps); }}},
        {BlockKind::Goods,
         {.row = goodsRow(),
          .shows = [](const PostBlock& block, const Look& look) { return look.goodsTypes.contains(block.productType()); },
          .open = [](const PostBlock& block, const Taps& taps) { hand(taps.goods, block.product(), taps); }}},
        {BlockKind::LinkedPost,
         {.row = shownBy<TieZiTopicViewCell>([](const PostBlock&, const PostBlock&, double) { return TieZiTopicViewCell::tieZiTopicViewCell(); },
                                             &TieZiTopicViewCell::setupTieZiTopicViewCell),
          .open = [](const PostBlock& block, const Taps& taps) { hand(taps.linkedPost, block.linkedPost(), taps); }}},
        // A web link opens from its label, not from its row.
        {BlockKind::WebLink, {.row = webLinkRow()}},
        {BlockKind::Campaign,
         {.row = campaignRow(), .open = [](const PostBlock& block, const Taps& taps) {
              // The campaign record is passed on as it is, without hand(), so an absent one
              // reaches the page and `missing` is not told.
              if (taps.campaign) taps.campaign(block.campaign());
          }}},
        {BlockKind::VideoPost,
         {.row = shownBy<TieZiVideoTopicCell>(
              [](const PostBlock& block, const PostBlock&, double W) { return TieZiVideoTopicCell::tieZiVideoTopicCellHeight(block, W); },
              &TieZiVideoTopicCell::setupTieZiVideoTopicCell),
          .open = [](const PostBlock& block, const Taps& taps) { hand(taps.videoPost, block.videoPost(), taps); }}},
    };
    return *all;
}

// Answers nullptr for a kind with no entry; callers must test it. The pointer stays valid because
// the table never changes once built.
const Kind* kindOf(BlockKind kind) {
    const auto found = kinds().find(kind);
    return found == kinds().end() ? nullptr : &found->second;
}

}  // namespace

PostBodyRows::PostBodyRows(Look look, Taps taps) : look_(std::move(look)), taps_(std::move(taps)) {}

fnd::Value PostBodyRows::unknownBlock() { return fnd::Value::dict({{"c", kUnknownText}, {"title", 1}}); }

// A kind with no entry falls back to the Text row, so the Text entry must stay in the table for
// this dereference to hold.
const PostBodyRows::Row& PostBodyRows::row(BlockKind kind) { return kindOf(kind) ? kindOf(kind)->row : kindOf(BlockKind::Text)->row; }

// The list's own row wins over the shared one. It replaces the whole Row, not single functions, so
// a row put in `own` has to fill all three: calling an empty std::function throws.
const PostBodyRows::Row& PostBodyRows::rowOf(BlockKind kind) const {
    const auto own = look_.own.find(kind);
    return own != look_.own.end() ? own->second : row(kind);
}

// Three tests in turn: the kind is known, the list does not hide it, and the kind's own condition
// holds. With goodsTypes {0, 1}, goods of type 2 fail the last one and read as the fallback text,
// while a Text block has no condition and passes.
bool PostBodyRows::shows(const PostBlock& block) const {
    const Kind* kind = kindOf(block.kind());
    if (!kind || look_.hidden.contains(block.kind())) return false;
    return !kind->shows || kind->shows(block, look_);
}

void PostBodyRows::registerCells(ui::TableView& table) const {
    // Hidden kinds are skipped since their cells are never dequeued. The fallback text is drawn by
    // the Text row, whose cells are registered only through the Text kind, so a list should not
    // hide Text itself.
    for (const auto& [kind, described] : kinds())
        if (!look_.hidden.contains(kind)) rowOf(kind).registerCells(table);
}

int32_t PostBodyRows::height(const PostBlock& block, const PostBlock& next, double W) const {
    // The fallback is measured with an empty next block: what follows has no bearing on the text.
    if (!shows(block)) return rowOf(BlockKind::Text).height(PostBlock(unknownBlock()), PostBlock(), W);
    return rowOf(block.kind()).height(block, next, W);
}

std::shared_ptr<ui::TableViewCell> PostBodyRows::cell(ui::TableView& table, ui::IndexPath path, const PostBlock& block) const {
    // The substitute block is a temporary that lives only until this call returns, so a Text row's
    // cell function must not keep a reference to it.
    if (!shows(block)) return rowOf(BlockKind::Text).cell(table, path, PostBlock(unknownBlock()), taps_);
    return rowOf(block.kind()).cell(table, path, block, taps_);
}

// Tests the kind and `hidden` but not shows(), and that difference is deliberate to keep: goods of
// a type left out of goodsTypes are drawn as the fallback text, yet their tap still reaches `open`
// and not the upgrade.
void PostBodyRows::open(const PostBlock& block) const {
    const Kind* kind = kindOf(block.kind());
    if (!kind || look_.hidden.contains(block.kind())) {
        if (taps_.upgrade) taps_.upgrade();
        return;
    }
    if (kind->open) kind->open(block, taps_);
}

// The closures share ownership of `rows`, but hold `blocks` by reference and read it at each call.
// Changes to the list are therefore seen at the next reload, while destroying the list object
// leaves the section dangling.
TableSection PostBodyRows::section(std::shared_ptr<const PostBodyRows> rows, const RecordList<PostBlock>& blocks) {
    return {.rows = [&blocks] { return static_cast<int64_t>(blocks.size()); },
            .height = [rows, &blocks](int64_t row, double W) -> double {
                const auto index = static_cast<size_t>(row);
                // For the last row the index after it is one past the end, so the list's at() has
                // to accept that and answer a block that stands for nothing following.
                return rows->height(blocks.at(index), blocks.at(index + 1), W);
            },
            .cell = [rows, &blocks](ui::TableView& table, ui::IndexPath path) { return rows->cell(table, path, blocks.at(static_cast<size_t>(path.row))); },
            .select = [rows, &blocks](ui::TableView&, ui::IndexPath path) { rows->open(blocks.at(static_cast<size_t>(path.row))); },
            .registerCells = [rows](ui::TableView& table) { rows->registerCells(table); }};
}

}  // namespace zarv
