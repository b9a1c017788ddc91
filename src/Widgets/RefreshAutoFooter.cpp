/*
 * Keeps a footer below the content, with its height added to the bottom inset from attachment on,
 * and starts a refresh when scrolling brings it fully into view.
 */
#include "Widgets/RefreshAutoFooter.h"

namespace zarv {

RefreshAutoFooter::RefreshAutoFooter() { setFrame({0, 0, 0, kHeight}); }

void RefreshAutoFooter::attached(ui::ScrollView& sv) {
    setFrame({0, sv.contentSize().height, sv.bounds().width(), frame().height()});
    setInsetContribution({0, 0, frame().height(), 0});
}

void RefreshAutoFooter::scrollViewDidChange(ui::ScrollView& sv, ui::ScrollView::ScrollEvent e) {
    using E = ui::ScrollView::ScrollEvent;
    if (e == E::ContentSizeChanged)
        setFrame({0, sv.contentSize().height, sv.bounds().width(), frame().height()});
    if (e != E::DidScroll || state() != RefreshState::Idle || isHidden()) return;
    // The footer's own share is taken out of the bottom inset, leaving the room the content has
    // without it.
    double visibleHeight = sv.bounds().height() - sv.contentInset().top - (sv.contentInset().bottom - insetContribution().bottom);
    if (sv.contentSize().height < visibleHeight) return;  // the first page does not fill the list
    // With content 1000, a list 600 high and a footer of 44, this starts at offset 444; the tiny
    // margin absorbs rounding.
    if (sv.contentOffset().y + sv.bounds().height() >= frame().y() + frame().height() - 1e-9) beginRefreshing();
}

}  // namespace zarv
