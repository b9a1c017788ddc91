#include "Message/QAVEmojiView.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/EmoticonCodes.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVEmojiView> QAVEmojiView::initForHeight(int height, ui::Color color) {
    auto view = std::make_shared<QAVEmojiView>();
    view->build(height, color);
    return view;
}

std::shared_ptr<QAVEmojiView> QAVEmojiView::init() { return initForHeight(216, ui::Color::black()); }

void QAVEmojiView::build(int height, ui::Color color) {
    const auto screen = ui::Screen::main().bounds();
    const double w = screen.width();
    setFrame({0, screen.height() - height, w, static_cast<double>(height)});
    setUserInteractionEnabled(true);
    setBackgroundColor(color);

    myScrollView_ = std::make_shared<ui::ScrollView>(bounds());
    myScrollView_->setAccessibilityIdentifier("myScrollView");
    myScrollView_->setPagingEnabled(true);
    myScrollView_->setShowsHorizontalScrollIndicator(false);
    myScrollView_->setShowsVerticalScrollIndicator(false);
    myScrollView_->setBackgroundColor(ui::Color::clear());
    myScrollView_->setContentSize({2 * w, static_cast<double>(height)});
    myScrollView_->setDelegate(fnd::weakSelfAs<QAVEmojiView>(this));
    addSubview(myScrollView_);

    const auto& codes = EmoticonCodes::all();
    const double column = w / 8;
    for (size_t i = 0; i < EmoticonCodes::kKeyCount; ++i) {
        const bool first = i < EmoticonCodes::kFirstPageCount;
        const size_t j = first ? i : i - EmoticonCodes::kFirstPageCount;
        const double x = (first ? 0 : w) + 5 + static_cast<double>(j % 8) * column;
        const double y = 5 + static_cast<double>(j / 8) * kRowStep;
        keys_.push_back(addKey(x, y, std::string(codes[i]), EmoticonCodes::pictureName(i)));
    }
    for (int page = 1; page <= 2; ++page) {
        auto key = addKey(page * w - column + 5, 125, QAVEmojiBtn::kDelete, "del_btn_press.png");
        key->setTag(kDeleteTag);
        deleteKeys_.push_back(key);
    }

    pagecontrol_ = std::make_shared<ui::PageControl>();
    pagecontrol_->setAccessibilityIdentifier("pagecontrol");
    pagecontrol_->setFrame({w / 2 - 10, 180 - 5, 20, 10});
    pagecontrol_->setNumberOfPages(2);
    pagecontrol_->setCurrentPage(0);
    if (color == ui::Color::white()) {
        pagecontrol_->setPageIndicatorTintColor(Palette::secondary);
        pagecontrol_->setCurrentPageIndicatorTintColor(rgb(255, 68, 97));
        pagecontrol_->setFrame({w / 2 - 10, height - 20.0, 20, 10});
    }
    addSubview(pagecontrol_);
}

std::shared_ptr<QAVEmojiBtn> QAVEmojiView::addKey(double x, double y, const std::string& text, const std::string& picture) {
    auto key = std::make_shared<QAVEmojiBtn>(ui::Rect{x, y, kKeySide, kKeySide});
    key->setBiaoqingSTR(text);
    key->setImage(ui::Image::named(picture));
    key->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVEmojiView& self, ui::Control& sender) {
                       if (auto* k = dynamic_cast<QAVEmojiBtn*>(&sender)) self.getSTRByBtn(*k);
                   }));
    myScrollView_->addSubview(key);
    return key;
}

void QAVEmojiView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = scrollView.bounds().width();
    pagecontrol_->setCurrentPage(static_cast<int64_t>(std::trunc((scrollView.contentOffset().x + w / 2) / w)));
}

void QAVEmojiView::getSTRByBtn(QAVEmojiBtn& key) {
    if (auto d = delegate()) d->actionEmojiBtnStr(key.biaoqingSTR());
}

}  // namespace zarv
