#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

// The single-goods buy sheet: a full-screen view with a dim background and a panel that slides up
// from the bottom with the goods' picture, title, price and quantity. Callers make it with the
// presenting page, fill it with a goods dictionary, then show it in the page's view. This form
// carries the goods and the quantity; the option chips and the order confirmation come with the
// mall's order pages.
class ZarvBuySelectView : public ui::View {
public:
    static constexpr double kPanelHeight = 300;

    // Builds the sheet (not yet on screen) for the presenting page, held weakly.
    static std::shared_ptr<ZarvBuySelectView> initZarvBuySelectViewDelegate(const std::shared_ptr<ui::ViewController>& page);
    ZarvBuySelectView();

    // Fills the sheet from a goods record: `pic`.`img`, `title`, `price` (whole fen). The
    // quantity starts at 1.
    void setupBuyMessage(const fnd::Value& goods);
    // Keeps the page-source code for the order, adds the sheet to view and slides the panel in.
    void showSelfInView(const std::shared_ptr<ui::View>& view, uint64_t fromType);
    // Slides the panel out and removes the sheet.
    void hiddenSelf();

    // "19.99元" for 1999 fen.
    static std::string priceText(int64_t fen);

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ui::ViewController>& page) { delegate_ = page; }
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    int32_t buyNumber() const { return buyNumber_; }
    void setBuyNumber(int32_t n);
    const fnd::Value& buyMessage() const { return buyMessage_; }

    const std::shared_ptr<ui::View>& dimView() const { return dimView_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLab_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLab_; }
    const std::shared_ptr<ui::Label>& numberLabel() const { return numberLab_; }

private:
    void build();

    std::weak_ptr<ui::ViewController> delegate_;
    fnd::Value buyMessage_;
    uint64_t fromType_ = 0;
    int32_t buyNumber_ = 0;
    std::shared_ptr<ui::View> dimView_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::Label> priceLab_;
    std::shared_ptr<ui::Label> numberLab_;
};

}  // namespace zarv
