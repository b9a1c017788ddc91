#pragma once

#include <cstdint>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class PhotoTagView;
class QAVBaseViewController;

// The rows of the home feed, as the home tab's feed and a home category's list show them: the
// cell of each kind, its height and what fills it. A list that shows only some kinds gives the
// others no room and a plain cell of its own.
class HomeFeedRows {
public:
    // The cells of every kind, on the list.
    static void registerCells(ui::TableView& table);
    // The height of row `index` of `rows` by its kind (a picture row's depends on the row after
    // it) in a list W wide; 0 past the end and for a row of no known kind or without its record.
    static int64_t height(const RecordList<HomeFeedItem>& rows, int64_t index, double W);
    // A cell of `kind`, not yet filled (a plain one for a kind without a cell).
    static std::shared_ptr<ui::TableViewCell> dequeue(ui::TableView& table, ui::IndexPath path, HomeFeedKind kind);
    // Fills `cell`, of the item's kind, with the item; a photo tag on a post opens the tag's posts
    // from `page`.
    static void fill(ui::TableViewCell& cell, const HomeFeedItem& item, QAVBaseViewController& page);
    // The posts of the photo tag, pushed on the tab bar's stack of `page`.
    static void openPhotoTag(QAVBaseViewController& page, PhotoTagView& tag);
};

}  // namespace zarv
