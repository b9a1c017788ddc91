#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Core/Goods.h"
#include "Core/MallShowcase.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// A row of the mall tab: a large promotional picture over a sideways strip of goods tiles
// (picture, title, styled price and a note). A tap on the picture hands the row to bigImagClick,
// a tap on a tile hands the tile to litleView.
class NewShopViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NewShopViewCell";
    // A tile's side and the picture's height, as fractions of the width (single precision).
    static constexpr float kTileFactor = 0.26666668f;
    static constexpr float kPictureFactor = 0.64f;
    using RowAction = std::function<void(const MallShowcase& row)>;
    using TileAction = std::function<void(const Goods& tile)>;

    static std::shared_ptr<NewShopViewCell> create();
    NewShopViewCell();

    void setNewShopViewCellWithDict(const MallShowcase& row);
    // Rebuilds the strip's tiles.
    void addViewWithArray(const RecordList<Goods>& tiles);
    // W × 0.64 + 10 + W × 0.26666668 + 80.
    static double setNewShopViewCellHeight(double W);
    // A tile's side: the cell's width × 0.26666668.
    double tileSide() const;

    void setBigImagClick(RowAction action) { bigImagClick_ = std::move(action); }
    void setLitleView(TileAction action) { litleView_ = std::move(action); }
    void bigImageTapped();
    void tileTapped(int64_t index);

    const std::vector<std::shared_ptr<ui::View>>& viewArrayM() const { return viewArrayM_; }

private:
    MallShowcase productDict_;
    RecordList<Goods> arrayM_;
    std::vector<std::shared_ptr<ui::View>> viewArrayM_;
    std::shared_ptr<ui::ImageView> bigImage_;
    std::shared_ptr<ui::ScrollView> showScrollView_;
    RowAction bigImagClick_;
    TileAction litleView_;
};

}  // namespace zarv
