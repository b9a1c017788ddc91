#pragma once

#include <memory>
#include <vector>

#include "Circle/TableChoseViewDelegate.h"
#include "Core/RecordView.h"
#include "Core/TableChoseEntry.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace zarv {

// The community tab's sort bar: three sort buttons at the left ("热门", "最新" and "最Zarv"), the
// chosen one in the accent colour, and at the right one button per entry the server sends.
class TableChoseView : public ui::View {
public:
    static constexpr double kHeight = 47.5;

    // The bar `width` wide: the sort buttons on the left, the entries' buttons on the right.
    static std::shared_ptr<TableChoseView> tableChoseView(double width);
    using ui::View::View;

    // Keeps the entries and rebuilds the right-hand buttons.
    void setTableChoseViewWithArray(const RecordList<TableChoseEntry>& entries);
    void actionBtn(ui::Button& button);

    std::shared_ptr<TableChoseViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TableChoseViewDelegate>& d) { delegate_ = d; }
    const RecordList<TableChoseEntry>& messageArray() const { return messageArray_; }

private:
    void sortPressed(const std::shared_ptr<ui::Button>& pressed);
    void layoutRightView();

    std::shared_ptr<ui::Button> reMenBtn_, zuiXinBtn_, zuiZarvBtn_;
    std::shared_ptr<ui::View> rightView_;
    double rightWidth_ = 0;
    RecordList<TableChoseEntry> messageArray_;
    std::weak_ptr<TableChoseViewDelegate> delegate_;
};

}  // namespace zarv
