#include "Order/MultipleOrderConfirmationViewController.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

void MultipleOrderConfirmationViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("确认订单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }
    const double width = ui::Screen::main().bounds().width();
    double y = 75;
    for (const auto& store : buyMessageArray_) {
        auto head = std::make_shared<ui::Label>(ui::Rect{15, y, width - 30, 22});
        head->setFont(ui::Font::systemFont(14));
        head->setText("店铺 " + std::to_string(store.storeId));
        view()->addSubview(head);
        y += 26;
        for (const auto& p : store.products) {
            auto line = std::make_shared<ui::Label>(ui::Rect{25, y, width - 40, 20});
            line->setFont(ui::Font::systemFont(13));
            line->setTextColor(ui::Color::hex(0x666666));
            line->setText("SKU " + std::to_string(p.skuId) + " x" + std::to_string(p.pnum));
            view()->addSubview(line);
            y += 22;
        }
        y += 8;
    }
}

}  // namespace zarv
