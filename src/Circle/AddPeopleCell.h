#pragma once

#include <cstdint>
#include <memory>

#include "ui/Button.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// Told when the add button of the traveller form is tapped.
class AddPeopleCellDelegate {
public:
    virtual ~AddPeopleCellDelegate() = default;
    virtual void addTogetherPeople() = 0;
};

// The last row of the tour traveller form: the add button in a dashed outline.
class AddPeopleCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AddPeopleCell";

    static std::shared_ptr<AddPeopleCell> create();
    AddPeopleCell();

    static int32_t setAddPeopleCellHeight() { return 180; }
    void setDelegate(const std::weak_ptr<AddPeopleCellDelegate>& d) { delegate_ = d; }
    void addBtnClick();


private:
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<ui::View> outlineView_;
    std::weak_ptr<AddPeopleCellDelegate> delegate_;
};

}  // namespace zarv
