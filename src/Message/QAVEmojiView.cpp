/*
 * Lays out the emoji keyboard once, in build, and afterwards only passes events on. A key carries
 * the text it types; addKey ties its touch to getSTRByBtn, which hands that text to the delegate
 * if one is still alive. The keys sit on the scroll view of pages_ and so move with the pages, and
 * scrolling is answered by pages_ as well.
 */
#include "Message/QAVEmojiView.h"

#include "Category/ColorHex.h"
#include "Category/EmoticonCodes.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<QAVEmojiView> QAVEmojiView::initForHeight(int height, ui::Color color) {
    auto view = std::make_shared<QAVEmojiView>();
    // build takes weak references to the view, which need a shared_ptr that already owns it, so
    // this work cannot move into the constructor.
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

    pages_.build(*this, {.delegate = fnd::weakSelfAs<QAVEmojiView>(this),
                         .pageControlTop = 180 - 5,
                         .scrollViewId = "chatInput.emojiScroller",
                         .pageControlId = "chatInput.emojiDots"});
    pages_.scrollView()->setBackgroundColor(ui::Color::clear());
    pages_.setPages(2);

    const auto& codes = EmoticonCodes::all();
    const double column = w / 8;
    for (size_t i = 0; i < EmoticonCodes::kKeyCount; ++i) {
        const bool first = i < EmoticonCodes::kFirstPageCount;
        // The place within the key's own page. With w = 320 a column is 40 wide, so j = 10 gives x
        // = 5 + 2 * 40 = 85 and y = 5 + 1 * 40 = 45, with w added to x on the second page.
        const size_t j = first ? i : i - EmoticonCodes::kFirstPageCount;
        const double x = (first ? 0 : w) + 5 + static_cast<double>(j % 8) * column;
        const double y = 5 + static_cast<double>(j / 8) * kRowStep;
        keys_.push_back(addKey(x, y, std::string(codes[i]), EmoticonCodes::pictureName(i)));
    }
    for (int page = 1; page <= 2; ++page) {
        // The eighth place of the fourth row: x is 5 plus seven columns from the page's left edge,
        // and 125 = 5 + 3 * 40. The emoticon keys must leave this place free on both pages.
        auto key = addKey(page * w - column + 5, 125, QAVEmojiBtn::kDelete, "del_btn_press.png");
        key->setTag(kDeleteTag);
        deleteKeys_.push_back(key);
    }

    if (color == ui::Color::white()) {
        const auto& dots = pages_.pageControl();
        dots->setPageIndicatorTintColor(Palette::secondary);
        dots->setCurrentPageIndicatorTintColor(rgb(255, 68, 97));
        dots->setFrame({w / 2 - 10, height - 20.0, 20, 10});
    }
}

std::shared_ptr<QAVEmojiBtn> QAVEmojiView::addKey(double x, double y, const std::string& text, const std::string& picture) {
    auto key = std::make_shared<QAVEmojiBtn>(ui::Rect{x, y, kKeySide, kKeySide});
    key->setBiaoqingSTR(text);
    key->setImage(ui::Image::named(picture));
    key->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](QAVEmojiView& self, ui::Control& sender) {
                       if (auto* k = dynamic_cast<QAVEmojiBtn*>(&sender)) self.getSTRByBtn(*k);
                   }));
    pages_.scrollView()->addSubview(key);
    return key;
}

void QAVEmojiView::scrollViewDidScroll(ui::ScrollView&) { pages_.showPageUnderMiddle(); }

void QAVEmojiView::getSTRByBtn(QAVEmojiBtn& key) {
    if (auto d = delegate()) d->actionEmojiBtnStr(key.biaoqingSTR());
}

}  // namespace zarv
