#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/Sku.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// One option chip of a buy sheet: the option's label in a bordered box, accent-coloured while
// selected. A tap flips the selection and tells the action the new state and the option. The
// sheets read the option's `id`; the single-goods sheet hands the chosen one to the order whole.
class BuySelectView : public ui::View {
public:
    using Action = std::function<void(bool isSelect, const GoodsOption& message)>;

    // An unselected chip for the label text: 30 high, as wide as the text + 10 (at least 40).
    static std::shared_ptr<BuySelectView> initTitle(const std::string& title);
    BuySelectView();

    void setupMessage(const GoodsOption& message, Action action);
    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool select);
    const GoodsOption& message() const { return message_; }
    void setMessage(const GoodsOption& message) { message_ = message; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLab_; }

private:
    void tapped();

    GoodsOption message_;
    bool isSelect_ = false;
    Action action_;
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
