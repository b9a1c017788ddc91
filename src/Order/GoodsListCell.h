#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/OrderLine.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One goods line of the after-sales list: picture, name, the chosen options and a button
// that shows the line's after-sales state (`exchangestatus`) and hands the line to the page.
class GoodsListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GoodsListCell";
    static constexpr double kMinButtonWidth = 71;

    using ActionBlock = std::function<void(const OrderLine& goods)>;

    // The title of a state's button and whether it can be tapped.
    struct ButtonState {
        std::string title;
        bool enabled;
    };
    static ButtonState buttonStateFor(ExchangeStatus exchangestatus);

    static std::shared_ptr<GoodsListCell> create();
    GoodsListCell();

    // The row's height for the goods in a list W wide.
    static double goodsListCellHeight(const OrderLine& goods, double W);
    void setupGoodsListCellMessage(const OrderLine& goods, ActionBlock actionBlock);
    void setupControlBtnEnabled(bool enabled, const std::string& title);
    void controlAction();

    const OrderLine& messageDic() const { return messageDic_; }

private:
    // The row's views, laid out from the cell's own width.
    void buildViews();

    OrderLine messageDic_;
    ActionBlock selfBlock_;
    std::shared_ptr<ui::ImageView> goodsImageView_;
    std::shared_ptr<ui::Label> goodsNameLab_, goodsDescLab_;
    std::shared_ptr<ui::Button> controlBtn_;
};

}  // namespace zarv
