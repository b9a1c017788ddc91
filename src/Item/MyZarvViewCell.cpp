#include "Item/MyZarvViewCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Core/Item.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

MyZarvViewCell::MyZarvViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

std::shared_ptr<MyZarvViewCell> MyZarvViewCell::create() {
    auto cell = std::make_shared<MyZarvViewCell>();
    const double W = ui::Screen::main().bounds().width();
    const double side = (W - 44) / 3;
    cell->setFrame({0, 0, W, setMyZarvViewCellWithArray()});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    for (size_t i = 0; i < 3; ++i) {
        auto place = std::make_shared<ui::View>(ui::Rect{12 + static_cast<double>(i) * (side + 10), 0, side, side + 50});
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, side, side});
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        place->addSubview(picture);
        auto title = std::make_shared<ui::Label>(ui::Rect{0, side + 6, side, 18});
        title->setFont(ui::Font::systemFont(13));
        title->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
        place->addSubview(title);
        auto down = std::make_shared<ui::Label>(ui::Rect{0, side + 26, side, 16});
        down->setFont(ui::Font::systemFont(11));
        down->setTextColor(ui::Color::rgba(153 / 255.0, 153 / 255.0, 153 / 255.0));
        place->addSubview(down);
        cell->contentView()->addSubview(place);
        cell->fatherViews_[i] = place;
        cell->imgViews_[i] = picture;
        cell->zarvTitles_[i] = title;
        cell->downMessages_[i] = down;
    }
    return cell;
}

void MyZarvViewCell::setupMyZarvViewCellWithArray(const fnd::Value& array) {
    zarvArray_ = array;
    const size_t count = array.isArray() ? array.size() : 0;
    setHidden(count == 0);
    if (count == 0) return;
    for (size_t i = 0; i < 3; ++i) fatherViews_[i]->setHidden(i >= count);
    for (size_t i = 0; i < std::min<size_t>(count, 3); ++i) {
        const Item item(array.at(i));
        imgViews_[i]->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
        zarvTitles_[i]->setText(item.name());
    }
}

double MyZarvViewCell::setMyZarvViewCellWithArray(const fnd::Value&) {
    return (ui::Screen::main().bounds().width() - 44) / 3 + 50;
}

}  // namespace zarv
