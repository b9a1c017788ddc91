#pragma once

#include <memory>

#include "Core/RecordView.h"
#include "Core/TopicCategory.h"
#include "Widgets/ChoseBtn.h"
#include "foundation/Value.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace zarv {

class MypageChoseCell;

class MypageChoseCellDelegate {
public:
    virtual ~MypageChoseCellDelegate() = default;
    // A chip was chosen (also the one already chosen); its tag is its index, its dict its record.
    virtual void mypageChoseCell(MypageChoseCell&, ui::ScrollView&, ChoseBtn&) {}
};

// The Me page's strip of category chips: 52-point chips 20 points apart from x 13, the chosen one
// dark with the accent underline. Hidden with fewer than two categories.
class MypageChoseCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MypageChoseCell";

    static std::shared_ptr<MypageChoseCell> create();
    MypageChoseCell();

    // 100 with two or more records, 60 with fewer.
    static double setMypageChoseCellHeightWithArray(const RecordList<TopicCategory>& categories);

    // Rebuilds the strip with the first chip chosen.
    void setMypageChoseCellWithArray(const RecordList<TopicCategory>& categories);
    void btnClick(ChoseBtn& sender);

    std::shared_ptr<ChoseBtn> choseBtn() const { return choseBtn_.lock(); }
    std::shared_ptr<MypageChoseCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<MypageChoseCellDelegate>& d) { delegate_ = d; }

private:
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::weak_ptr<ChoseBtn> choseBtn_;
    std::weak_ptr<MypageChoseCellDelegate> delegate_;
};

}  // namespace zarv
