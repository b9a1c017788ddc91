#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "Home/HomeFeedSection.h"
#include "ui/TableView.h"

namespace zarv {

class PhotoTagView;
class QAVBaseViewController;

// The rows of the home feed, as the home tab's feed and a home category's list show them: each
// kind described once, with its cell, its height, what fills it, where its cell's own taps go and
// what a tap on the row opens. A list that shows only some kinds gives the others no room and a
// plain cell of its own.
class HomeFeedRows {
public:
    struct Kind {
        std::function<void(ui::TableView& table)> registerCell;
        // The height of row `index` of `rows`, of this kind, in a list W wide (a picture row's
        // depends on the row after it).
        std::function<int64_t(const RecordList<HomeFeedItem>& rows, size_t index, double W)> height;
        // A cell of the kind, not yet filled.
        std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView& table, ui::IndexPath path)> dequeue;
        // Hands the cell's own taps (a tile, a card's article) to the page's answers.
        std::function<void(ui::TableViewCell& cell, const HomeFeedSectionOptions& page)> wireTaps;
        // Fills the cell with the item; a photo tag on a post opens the tag's posts from `page`.
        std::function<void(ui::TableViewCell& cell, const HomeFeedItem& item, QAVBaseViewController& page)> fill;
        // A tap on the row, at `path` of `table`: what the page opens for the item. Empty for a
        // strip, whose taps are on its records, not on the row.
        std::function<void(const HomeFeedItem& item, const HomeFeedSectionOptions& page, ui::TableView& table, ui::IndexPath path)> open;
    };

    // The kind of a row; null for a kind that has no row.
    static const Kind* of(HomeFeedKind kind);
    // The cells of every kind, on the list.
    static void registerCells(ui::TableView& table);
    // The height of row `index` of `rows` in a list W wide; 0 past the end and for a row of no
    // known kind or without its record.
    static int64_t height(const RecordList<HomeFeedItem>& rows, int64_t index, double W);
    // The posts of the photo tag, pushed on the tab bar's stack of `page`.
    static void openPhotoTag(QAVBaseViewController& page, PhotoTagView& tag);
};

}  // namespace zarv
