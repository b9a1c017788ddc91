#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Item.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row of up to three recommended items: picture, name and hooked count each. A tap on a place
// hands its item to the row's block.
class ZarVThreeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarVThreeCell";
    using ItemAction = std::function<void(const Item& item)>;

    static std::shared_ptr<ZarVThreeCell> create();
    ZarVThreeCell();

    // The second and third may be missing (nil or null): a missing second hides places 2 and 3, a
    // missing third hides place 3.
    void setupZarVThreeCellDic(const Item& dic1, const Item& dic2, const Item& dic3);
    // Whether no item is there (nothing, or a null where the list had one).
    static bool missing(const Item& item) { return item.isNil() || item.value().isNull(); }
    // The row's height in a list W wide.
    static int32_t zarVThreeHeight(double W);
    // The places' action: the sender's tag (0, 1, 2) picks the place.
    void zarVAction(ui::Control& sender);
    void setActionOneZarVBtn(ItemAction action) { actionOneZarVBtn_ = std::move(action); }

    const Item& topic(size_t place) const { return topics_.at(place); }
    const std::shared_ptr<ui::Button>& placeView(size_t place) const { return places_.at(place).view; }
    const std::shared_ptr<ui::ImageView>& imageView(size_t place) const { return places_.at(place).image; }
    const std::shared_ptr<ui::Label>& nameLabel(size_t place) const { return places_.at(place).name; }

private:
    struct Place {
        std::shared_ptr<ui::Button> view;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::Label> name, count;
    };
    void fill(size_t place, const Item& item);

    std::array<Place, 3> places_;
    std::array<Item, 3> topics_;
    ItemAction actionOneZarVBtn_;
};

}  // namespace zarv
