#include "Item/ZarVThreeCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

ZarVThreeCell::ZarVThreeCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

int32_t ZarVThreeCell::zarVThreeHeight() { return static_cast<int32_t>((screenWidth() - 24) / 3 + 2); }

std::shared_ptr<ZarVThreeCell> ZarVThreeCell::create() {
    auto cell = std::make_shared<ZarVThreeCell>();
    const double W = screenWidth(), H = zarVThreeHeight();
    cell->setFrame({0, 0, W, H});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    const double w = (W - 24) / 3 + 1;
    const double picture = H - 48;
    for (size_t i = 0; i < 3; ++i) {
        Place& p = cell->places_[i];
        p.view = std::make_shared<ui::Button>(ui::Rect{10 + w * static_cast<double>(i), 0, w - 2, H});
        p.view->setTag(static_cast<int64_t>(i));
        p.view->addAction(ui::TouchUpInside,
                          fnd::bindWeak(cell.get(), [](ZarVThreeCell& self, ui::Control& sender) { self.zarVAction(sender); }));
        p.image = std::make_shared<ui::ImageView>(ui::Rect{(w - 2 - picture) / 2, 6, picture, picture});
        p.image->setContentMode(ui::ContentMode::ScaleAspectFill);
        p.image->setClipsToBounds(true);
        p.image->setCornerRadius(4);
        p.view->addSubview(p.image);
        p.name = std::make_shared<ui::Label>(ui::Rect{2, picture + 10, w - 6, 18});
        p.name->setFont(ui::Font::systemFont(13));
        p.name->setTextAlignment(ui::TextAlignment::Center);
        p.name->setTextColor(ui::Color::rgba(54 / 255.0, 54 / 255.0, 54 / 255.0));
        p.view->addSubview(p.name);
        p.count = std::make_shared<ui::Label>(ui::Rect{2, picture + 28, w - 6, 14});
        p.count->setFont(ui::Font::systemFont(11));
        p.count->setTextAlignment(ui::TextAlignment::Center);
        p.count->setTextColor(ui::Color::rgba(0.6, 0.6, 0.6));
        p.view->addSubview(p.count);
        cell->contentView()->addSubview(p.view);
    }
    return cell;
}

void ZarVThreeCell::fill(size_t place, const Item& item) {
    Place& p = places_[place];
    topics_[place] = item.value();
    p.view->setHidden(false);
    p.image->setImageWithURL(item.head(), ui::Image::named("默认图500.png"));
    p.name->setText(item.name());
    p.count->setText(std::to_string(item.attention()) + "人中Zarv");
}

void ZarVThreeCell::setupZarVThreeCellDic(const fnd::Value& dic1, const fnd::Value& dic2, const fnd::Value& dic3) {
    fill(0, dic1);
    if (dic2.isNilOrNull()) {
        for (size_t i : {1, 2}) {
            places_[i].view->setHidden(true);
            topics_[i] = fnd::Value();
        }
        return;
    }
    fill(1, dic2);
    if (dic3.isNilOrNull()) {
        places_[2].view->setHidden(true);
        topics_[2] = fnd::Value();
    } else {
        fill(2, dic3);
    }
}

void ZarVThreeCell::zarVAction(ui::Control& sender) {
    const int64_t tag = sender.tag();
    if (tag < 0 || tag > 2 || !actionOneZarVBtn_) return;
    const fnd::Value item = topics_[static_cast<size_t>(tag)];
    if (item.isNilOrNull()) return;
    actionOneZarVBtn_(item);
}

}  // namespace zarv
