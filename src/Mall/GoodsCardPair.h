#pragma once

#include <memory>
#include <string>
#include <utility>

#include "Core/Goods.h"
#include "ui/TableViewCell.h"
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

// A table row of a goods card pair whose taps go to a delegate of the row's own kind. The row
// builds its cards into cards_, fills them through cards_.show and hands a tap on to delegate().
template <class Card, class Delegate>
class GoodsPairCell : public ui::TableViewCell {
public:
    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<Delegate>& d) { delegate_ = d; }

    const Goods& dict1() const { return cards_.dict1(); }
    const Goods& dict2() const { return cards_.dict2(); }

protected:
    explicit GoodsPairCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCell::Style::Default, std::move(reuseIdentifier)) {}

    GoodsCardPair<Card> cards_;

private:
    std::weak_ptr<Delegate> delegate_;
};

}  // namespace zarv
