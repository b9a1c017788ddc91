#pragma once

#include "Core/Goods.h"
#include "ui/View.h"

namespace zarv {

// The two goods cards of a pair row and the records they show. Card is the row's own card: any
// struct whose `father` is the card's view (see makeGoodsCard); the row builds and fills it.
template <class Card>
class GoodsCardPair {
public:
    Card& card1() { return card1_; }
    Card& card2() { return card2_; }
    const Goods& dict1() const { return dict1_; }
    const Goods& dict2() const { return dict2_; }

    // Keeps both records and fills card 1 from the first. Card 2 shows, filled from the second,
    // only when the second is a record (a row of an odd list has none). Says whether card 2 shows.
    template <class Fill>
    bool show(const Goods& dict1, const Goods& dict2, Fill&& fill) {
        dict1_ = dict1;
        dict2_ = dict2;
        fill(card1_, dict1_);
        const bool right = dict2_.exists();
        card2_.father->setHidden(!right);
        if (right) fill(card2_, dict2_);
        return right;
    }

    // Card 1 (left) or 2 (right): its view and its record, as a tap hands them on.
    ui::View& view(int card) const { return card == 1 ? *card1_.father : *card2_.father; }
    const Goods& dict(int card) const { return card == 1 ? dict1_ : dict2_; }

private:
    Card card1_, card2_;
    Goods dict1_, dict2_;
};

}  // namespace zarv
