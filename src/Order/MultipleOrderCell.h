#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/CheckoutStore.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"
#include "ui/TextViewDelegate.h"

namespace zarv {

// One store of the multi-store checkout: the store, its goods lines, freight and transport, the
// buyer's note for the store and the store's total.
class MultipleOrderCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "MultipleOrderCell";
    static constexpr double kLineHeight = 95;
    static constexpr double kFixedHeight = 180;
    static constexpr double kOptionalRowHeight = 40;

    // The cell whose note starts being edited.
    using ShowKeyboard = std::function<void(MultipleOrderCell& cell)>;
    // (the cell's position, its note text): the note is done.
    using HiddenKeyboard = std::function<void(int64_t position, const std::string& text)>;

    static std::shared_ptr<MultipleOrderCell> create();
    MultipleOrderCell();

    void setupMultipleOrderCell(const CheckoutStore& row, int64_t position);
    // 95 per goods line + 180, plus 40 each for a non-empty `freight` and `ex`.
    static double multipleOrderCellHeight(const CheckoutStore& row);
    void setupShowKeyboard(ShowKeyboard callback) { showKeyboard_ = std::move(callback); }
    void setupHiddenKeyboard(HiddenKeyboard callback) { hiddenKeyboard_ = std::move(callback); }
    // Hands the note to the page and ends its editing.
    void hiddenKeyboard();

    int64_t position() const { return position_; }
    const std::shared_ptr<ui::TextView>& userTextView() const { return userTextView_; }

    // TextViewDelegate.
    void textViewDidBeginEditing(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;

private:
    // The row's views, laid out from the cell's own width.
    void buildViews();

    void drawGoodsLines(const RecordList<CartLine>& products);

    int64_t position_ = 0;
    ShowKeyboard showKeyboard_;
    HiddenKeyboard hiddenKeyboard_;
    std::shared_ptr<ui::ImageView> businessImageView_;
    std::shared_ptr<ui::Label> businessNameLab_;
    std::shared_ptr<ui::View> commodityMainView_;
    std::shared_ptr<ui::View> yunFeiView_, yunShuView_, noteView_, totalView_;
    std::shared_ptr<ui::Label> yunFeiLab_, yunShuLab_, heJiLab_;
    std::shared_ptr<ui::TextView> userTextView_;
};

}  // namespace zarv
