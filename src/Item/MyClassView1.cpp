#include "Item/MyClassView1.h"

#include "Category/ColorHex.h"
#include "ui/Font.h"

namespace zarv {

MyClassView1::MyClassView1(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<MyClassView1> MyClassView1::create() {
    auto view = std::make_shared<MyClassView1>();
    view->titleLabel_ = std::make_shared<ui::Label>();
    view->titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    view->titleLabel_->setFont(ui::Font::systemFont(14));
    view->titleLabel_->setTextColor(greyLevel(23));
    view->addSubview(view->titleLabel_);
    view->desLabel_ = std::make_shared<ui::Label>();
    view->desLabel_->setTextAlignment(ui::TextAlignment::Center);
    view->desLabel_->setFont(ui::Font::systemFont(9));
    view->desLabel_->setTextColor(greyLevel(153));
    view->addSubview(view->desLabel_);
    view->shuxianView_ = std::make_shared<ui::View>();
    view->shuxianView_->setBackgroundColor(greyLevel(226));
    view->addSubview(view->shuxianView_);
    return view;
}

void MyClassView1::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    titleLabel_->setFrame({0, -1, w, 14});
    desLabel_->setFrame({0, 16, w, 9});
    shuxianView_->setFrame({0, 0, 0.5, h});
}

}  // namespace zarv
