#pragma once

#include <array>
#include <memory>

#include "Core/HookedItemEntry.h"
#include "Core/RecordView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class MyZhongZarvCell;

class MyZhongZarvCellDelegate {
public:
    virtual ~MyZhongZarvCellDelegate() = default;
    // A picture was tapped; entry is that slot's hooked item.
    virtual void myZhongZarvCellDelegate(MyZhongZarvCell&, ui::ImageView&, const HookedItemEntry& entry) = 0;
};

// One row of up to three hooked items (the item's picture and name in each slot). An empty row
// hides itself; slots past the entries are hidden.
class MyZhongZarvCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyZhongZarvCell";

    static std::shared_ptr<MyZhongZarvCell> create();
    MyZhongZarvCell();

    // W × 0.33125 (the single-precision constant widened).
    static double myZhongZarvCellHeight(double W);

    // The row's entries (the first three are shown).
    void setUpMyZhongZarvWithArray(const RecordList<HookedItemEntry>& entries);
    void tap(ui::GestureRecognizer& recognizer);

    std::shared_ptr<MyZhongZarvCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<MyZhongZarvCellDelegate>& d) { delegate_ = d; }
    const std::shared_ptr<ui::View>& myView(size_t i) const { return myViews_.at(i); }
    const std::shared_ptr<ui::ImageView>& myImageView(size_t i) const { return myImageViews_.at(i); }

private:
    std::array<std::shared_ptr<ui::View>, 3> myViews_;
    std::array<std::shared_ptr<ui::ImageView>, 3> myImageViews_;
    std::array<std::shared_ptr<ui::Label>, 3> myLabels_;
    RecordList<HookedItemEntry> entries_;
    std::weak_ptr<MyZhongZarvCellDelegate> delegate_;
};

}  // namespace zarv
