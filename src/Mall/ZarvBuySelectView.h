#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Goods.h"
#include "Mall/BuySelectView.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace zarv {

// The single-goods buy sheet: a full-screen view with a dim background and a panel that slides up
// from the bottom with the goods' picture, title and price, a colour group and a standard group,
// the quantity and "确定", which opens the order confirmation of the choices. Callers make it with
// the presenting page (held weakly), fill it with a goods dictionary, then show it in the page's
// view.
class ZarvBuySelectView : public ui::View {
public:
    using Chips = std::vector<std::shared_ptr<BuySelectView>>;

    static constexpr double kPanelHeight = 300;
    // Top of the first option group (or of the quantity row) on the panel.
    static constexpr double kFirstRowTop = 112;

    // Builds the sheet (not yet on screen) for the presenting page, held weakly.
    static std::shared_ptr<ZarvBuySelectView> initZarvBuySelectViewDelegate(const std::shared_ptr<ui::ViewController>& page);
    ZarvBuySelectView();
    ~ZarvBuySelectView() override;

    // Fills the sheet from a goods record: `pic`.`img`, `title`, `price` (whole fen), the option
    // lists `color` and `standard` (records labelled by `c`); lays out the groups, the quantity
    // row and the confirm button. The quantity starts at 1.
    void setupBuyMessage(const Goods& goods);
    // Keeps the page-source code for the order, adds the sheet to view and slides the panel in.
    void showSelfInView(const std::shared_ptr<ui::View>& view, uint64_t fromType);
    // Slides the panel out and removes the sheet.
    void hiddenSelf();

    // "-" does nothing at 1; "+" has no upper bound.
    void numberSub();
    void numberAdd();
    // Hides the sheet and, while the page lives, pushes the confirmation with the choices.
    virtual void confirmBtnAction();

    // "19.99元" for 1999 fen, exact for every amount.
    static std::string priceText(int64_t fen);

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ui::ViewController>& page) { delegate_ = page; }
    uint64_t fromType() const { return fromType_; }
    void setFromType(uint64_t type) { fromType_ = type; }
    int32_t buyNumber() const { return buyNumber_; }
    void setBuyNumber(int32_t n);
    const Goods& buyMessage() const { return buyMessage_; }
    const Chips& colorViewArr() const { return colorViewArr_; }
    const Chips& styleViewArr() const { return styleViewArr_; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLab_; }

protected:
    // A sheet of type Sheet for page, with its views built.
    template <class Sheet>
    static std::shared_ptr<Sheet> makeSheet(const std::shared_ptr<ui::ViewController>& page) {
        auto sheet = std::make_shared<Sheet>();
        sheet->delegate_ = page;
        sheet->build();
        return sheet;
    }
    void build();
    // The goods picture and title.
    void setupPictureAndTitle(const Goods& goods);
    // An option group titled title from options, each chip labelled by the option's textKey, its
    // chips kept in group number `group`; placed at top y. The first option starts selected.
    std::shared_ptr<ui::View> setupSelectMessageView(const fnd::Value& options, size_t group, const std::string& title,
                                                     const char* textKey, double y);
    // The quantity row at top y (quantity 1).
    std::shared_ptr<ui::View> setupSelectNumber(double y);
    // The separator line at y.
    void addSeparator(double y);
    std::shared_ptr<ui::Button> makeActionButton(const std::string& title, ui::Color background, double centerX, double y);

    // The chip list of group number group.
    virtual Chips& chipList(size_t group);
    // After every chip tap.
    virtual void chipTapped() {}
    // The selected chip's option of a group, or an empty one.
    static GoodsOption selectedMessage(const Chips& chips);

    std::weak_ptr<ui::ViewController> delegate_;
    Goods buyMessage_;
    uint64_t fromType_ = 0;
    int32_t buyNumber_ = 0;
    Chips colorViewArr_;
    Chips styleViewArr_;
    std::shared_ptr<ui::View> dimView_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::Label> priceLab_;
    std::shared_ptr<ui::Label> numberLab_;
    std::shared_ptr<ui::Button> subBtn_;
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<ui::View> numberRow_;
};

}  // namespace zarv
