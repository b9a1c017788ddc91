#pragma once

#include <memory>
#include <vector>

#include "Item/MyZarvChoseCellDelegate.h"
#include "Widgets/ChoseBtn.h"
#include "Core/TopicCategory.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The bar of category chips over the hooked items: a horizontal scroll view without indicators
// (it does not take the scroll-to-top tap). The first chip starts chosen; a tap moves the choice
// and tells the delegate. The choice lives in the cell and goes when the cell is reused.
class MyZarvChoseCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyZarvChoseCell";

    static std::shared_ptr<MyZarvChoseCell> create();
    MyZarvChoseCell();

    // One chip per record (its `name`), tagged with its index: the first 80 points wide, the
    // others 52, 20 apart from x 13, as high as the bar.
    void setupMyZarvChoseCellWithArray(const RecordList<TopicCategory>& array);
    static double setMyZarvChoseCellHeightWithArray(const RecordList<TopicCategory>& array);
    void btnClick(ChoseBtn& sender);

    std::shared_ptr<MyZarvChoseCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<MyZarvChoseCellDelegate>& d) { delegate_ = d; }
    const std::vector<std::shared_ptr<ChoseBtn>>& btnArray() const { return btnArray_; }

private:
    std::weak_ptr<MyZarvChoseCellDelegate> delegate_;
    std::vector<std::shared_ptr<ChoseBtn>> btnArray_;
    std::shared_ptr<ui::ScrollView> mySrollView_;
    std::weak_ptr<ChoseBtn> selectedBtn_;
};

}  // namespace zarv
