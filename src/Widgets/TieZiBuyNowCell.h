#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The buy-now row of a single-goods block: one button that hands the goods record to the page.
class TieZiBuyNowCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiBuyNowCell";
    using BuyAction = std::function<void(const fnd::Value& product)>;
    static std::shared_ptr<TieZiBuyNowCell> create();
    TieZiBuyNowCell();

    void setupTtieZiBuyNowCell(const fnd::Value& product, BuyAction action);
    static int32_t tieZiBuyNowCellHeight() { return 65; }
    void action();

    const fnd::Value& buyMessage() const { return buyMessage_; }

private:
    std::shared_ptr<ui::Button> buyBtn_;
    // The goods' jump record, handed whole to the buy action.
    fnd::Value buyMessage_;
    BuyAction buyBtnAction_;
};

}  // namespace zarv
