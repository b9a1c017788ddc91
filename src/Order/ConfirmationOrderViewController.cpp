#include "Order/ConfirmationOrderViewController.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size, const ui::Color& color) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::systemFont(size));
    l->setTextColor(color);
    l->setText(text);
    return l;
}

}  // namespace

std::string ConfirmationOrderViewController::priceText(int64_t fen) {
    const bool negative = fen < 0;
    const uint64_t abs = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    const uint64_t cents = abs % 100;
    return std::string(negative ? "-¥" : "¥") + std::to_string(abs / 100) + "." + (cents < 10 ? "0" : "") +
           std::to_string(cents);
}

std::vector<std::string> ConfirmationOrderViewController::optionTexts() const {
    std::vector<std::string> texts;
    if (colorDic_.isDictionary()) texts.push_back("颜色: " + stringValueForKey(colorDic_, "c"));
    if (styleDic_.isDictionary()) texts.push_back("规格: " + stringValueForKey(styleDic_, "c"));
    return texts;
}

void ConfirmationOrderViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle("确认订单");
        bar->changeStyle(kHeadNavigationStyleLight);
    }

    const double width = ui::Screen::main().bounds().width();
    const ui::Color dark = ui::Color::hex(0x333333);
    const ui::Color grey = ui::Color::hex(0x999999);
    const ui::Color red = ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0);
    const int32_t count = std::max(buyCount_, 1);
    const int64_t price = longlongForKey(productMessage_, "price");

    auto card = std::make_shared<ui::View>(ui::Rect{0, 75, width, 120});
    card->setBackgroundColor(ui::Color::white());
    view()->addSubview(card);
    card->addSubview(label({15, 10, width - 30, 20}, stringValueForKey(productMessage_, "storename"), 14, dark));

    auto picture = std::make_shared<ui::ImageView>(ui::Rect{15, 38, 72, 72});
    picture->setBackgroundColor(ui::Color::hex(0xf2f2f2));
    picture->setImageWithURL(stringValueForKey(safeObjectForKey(productMessage_, "pic"), "img"));
    card->addSubview(picture);

    std::string name = stringValueForKey(productMessage_, "name");
    if (name.empty()) name = stringValueForKey(productMessage_, "title");
    auto title = label({97, 38, width - 112, 40}, name, 14, dark);
    title->setNumberOfLines(2);
    card->addSubview(title);
    std::string options = stringValueForKey(productMessage_, "skuname");
    for (const auto& text : optionTexts()) options += (options.empty() ? "" : "  ") + text;
    card->addSubview(label({97, 78, width - 112, 16}, options, 12, grey));
    card->addSubview(label({97, 94, 140, 18}, priceText(price), 15, red));
    auto quantity = label({width - 95, 94, 80, 18}, "x" + std::to_string(count), 14, dark);
    quantity->setTextAlignment(ui::TextAlignment::Right);
    card->addSubview(quantity);

    const double barY = ui::Screen::main().bounds().height() - 50;
    auto bottom = std::make_shared<ui::View>(ui::Rect{0, barY, width, 50});
    bottom->setBackgroundColor(ui::Color::white());
    view()->addSubview(bottom);
    bottom->addSubview(label({15, 15, width - 140, 20}, "实付款: " + priceText(price * count), 15, red));
    auto submit = label({width - 115, 0, 115, 50}, "提交订单", 16, ui::Color::white());
    submit->setBackgroundColor(red);
    submit->setTextAlignment(ui::TextAlignment::Center);
    bottom->addSubview(submit);
}

}  // namespace zarv
