#pragma once

#include <cstdint>
#include <memory>

#include "Core/Goods.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The head of the goods editorial page: the goods picture (with the store strip, or a gradient
// when the goods has no store, over its bottom), the title, the price with the crossed-out list
// price and a short note in brackets.
class HeadViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HeadViewCell";
    // Height of the picture per point of width.
    static constexpr double kPictureRatio = 0.853125;

    static std::shared_ptr<HeadViewCell> create();
    HeadViewCell();

    void setupHeadViewCell(const Goods& goods);
    // The row's height for the goods record in a list W wide: the title's measured height (6 less
    // under 40 pt), the picture, the margins and the raw price text's height in the price font.
    static int32_t headViewHeight(const Goods& goods, double W);
    // The price text: fen as yuan for type 1, the server's text otherwise.
    static std::string priceText(const Goods& goods);

    const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }

private:
    void buildStoreStrip(double W);
    void layoutTexts(double titleHeight);

    std::shared_ptr<ui::ImageView> headImage_, shangjiaImage_, jianbianView_;
    std::shared_ptr<ui::Label> nameLabel_, priceLabel_, baoyouLabel_, yuanjiaLabel_, shangjiaName_, isrzLabel_;
    std::shared_ptr<ui::View> shangjiaView_;
};

}  // namespace zarv
