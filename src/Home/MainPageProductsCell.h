#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Core/HomeFeedItem.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A goods special topic as a sideways strip of goods tiles, closed by a "see more" tile.
class MainPageProductsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainPageProductsCell";
    using GoodsAction = std::function<void(const Goods&)>;
    using ThemeAction = std::function<void(const SpecialTheme&)>;

    static std::shared_ptr<MainPageProductsCell> create();
    MainPageProductsCell();

    // Fills the strip from a `ptheme` record: `pt` (the topic: `id`, `title`) and `ps` (goods).
    void setupMainPageProductsCell(const HomeGoodsStrip& ptheme);
    static int32_t mainPageProductsCellHeight() { return 295; }
    // A goods tile's tap, with its goods record.
    void setProductAction(GoodsAction action) { productAction_ = std::move(action); }
    // The "see more" tile's tap, with the `pt` record.
    void setPthemeAction(ThemeAction action) { pthemeAction_ = std::move(action); }
    void productTapAction(int64_t tag);
    void pthemeBtnAction();

    const RecordList<Goods>& messageArray() const { return messageArray_; }

private:
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::Label> tLabel_;
    GoodsAction productAction_;
    RecordList<Goods> messageArray_;
    SpecialTheme ptMessage_;
    ThemeAction pthemeAction_;
};

}  // namespace zarv
