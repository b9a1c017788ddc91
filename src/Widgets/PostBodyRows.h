#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Core/Picture.h"
#include "Core/Post.h"
#include "Core/PostBlock.h"
#include "Core/RecordView.h"
#include "Core/Video.h"
#include "Widgets/TableSection.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

// The rows of a post body's blocks. Each kind of block is described once: its row (the cell, its
// height and what fills it) and what a tap on the row opens. The post detail page, the video post
// page, the goods page's details and the goods editorial page show them.
//
// - A list says how it shows blocks (`Look`): the kinds it shows as the unknown-feature text
//   instead, the goods it shows, and rows of its own for some kinds.
// - A block of a kind the app does not know, or one the list does not show, is the list's text
//   row holding the unknown-feature text; a tap on it offers the upgrade. Goods of a type the list
//   does not show read the same text, and a tap on them still opens the goods.
// - A page answers the taps it leads somewhere (`Taps`); a tap it leaves empty does nothing. A
//   block without the record its tap needs tells `missing` instead.
class PostBodyRows {
public:
    struct Taps {
        // The rows' own buttons: a goods block's buy now, a web link's label.
        std::function<void(const fnd::Value& product)> buyNow{};
        std::function<void(const std::string& url)> openWeb{};
        // A tap on a row, by the kind of its block.
        std::function<void(const Picture& picture)> picture{};
        std::function<void(const Video& video)> video{};
        std::function<void(const fnd::Value& product)> goods{};
        std::function<void(const Post& post)> linkedPost{};
        std::function<void(const fnd::Value& campaign)> campaign{};
        std::function<void(const Post& post)> videoPost{};
        std::function<void()> upgrade{};
        std::function<void()> missing{};
    };

    // How a list shows the blocks of one kind.
    struct Row {
        std::function<void(ui::TableView& table)> registerCells{};
        // `next` is the block after this one (a picture leaves room for what follows); W is the
        // width of the list.
        std::function<int32_t(const PostBlock& block, const PostBlock& next, double W)> height{};
        // A cell of the row filled with the block, its buttons handed to `taps`.
        std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView& table, ui::IndexPath path, const PostBlock& block,
                                                         const Taps& taps)>
            cell{};
    };

    struct Look {
        // Kinds the list shows as the unknown-feature text.
        std::set<BlockKind> hidden{};
        // The goods types shown: 1 in the buy-now row, the others as a commodity.
        std::set<int32_t> goodsTypes{0, 1, 2, 3};
        // The list's own rows, in place of the post body's.
        std::map<BlockKind, Row> own{};
    };

    static constexpr const char* kUnknownText = "未知功能,点击跳转AppStore升级最新版本";

    PostBodyRows(Look look, Taps taps);

    void registerCells(ui::TableView& table) const;
    int32_t height(const PostBlock& block, const PostBlock& next, double W) const;
    std::shared_ptr<ui::TableViewCell> cell(ui::TableView& table, ui::IndexPath path, const PostBlock& block) const;
    // A tap on the block's row.
    void open(const PostBlock& block) const;

    // A section of one row per block of `blocks` (which its owner keeps while the section lives).
    static TableSection section(std::shared_ptr<const PostBodyRows> rows, const RecordList<PostBlock>& blocks);
    // The post body's row of a kind.
    static const Row& row(BlockKind kind);
    // The record the unknown-feature text row shows: the text as a heading.
    static fnd::Value unknownBlock();

private:
    // Whether the list shows the block as its kind (else as the unknown-feature text).
    bool shows(const PostBlock& block) const;
    const Row& rowOf(BlockKind kind) const;

    Look look_;
    Taps taps_;
};

}  // namespace zarv
