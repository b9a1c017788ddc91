#include "Item/MyClassView1.h"

#include "ui/Font.h"

namespace zarv {

namespace {

ui::Color grey(int v) { return ui::Color::rgba(v / 255.0, v / 255.0, v / 255.0); }

}  // namespace

MyClassView1::MyClassView1(ui::Rect frame) : ui::View(frame) {
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setFont(ui::Font::systemFont(14));
    titleLabel_->setTextColor(grey(23));
    addSubview(titleLabel_);
    desLabel_ = std::make_shared<ui::Label>();
    desLabel_->setTextAlignment(ui::TextAlignment::Center);
    desLabel_->setFont(ui::Font::systemFont(9));
    desLabel_->setTextColor(grey(153));
    addSubview(desLabel_);
    shuxianView_ = std::make_shared<ui::View>();
    shuxianView_->setBackgroundColor(grey(226));
    addSubview(shuxianView_);
}

void MyClassView1::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    titleLabel_->setFrame({0, -1, w, 14});
    desLabel_->setFrame({0, 16, w, 9});
    shuxianView_->setFrame({0, 0, 0.5, h});
}

}  // namespace zarv
