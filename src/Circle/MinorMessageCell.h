#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/XYTextField.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A companion's row of the tour traveller form: name, card number, the adult/child button
// ("成人" unselected, "儿童" selected) and the delete button, whose tag is the row.
class MinorMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MinorMessageCell";

    static std::shared_ptr<MinorMessageCell> create();
    MinorMessageCell();

    void setMinorMessageCellCardType(int64_t cardType);
    static int32_t setMinorMessageCellHeight() { return 140; }

    const std::shared_ptr<XYTextField>& nameTextField() const { return nameTextField_; }
    const std::shared_ptr<XYTextField>& iDNumTextField() const { return iDNumTextField_; }
    const std::shared_ptr<ui::Button>& delectBtn() const { return delectBtn_; }
    const std::shared_ptr<ui::Button>& yearBtn() const { return yearBtn_; }

private:
    std::shared_ptr<XYTextField> nameTextField_, iDNumTextField_;
    std::shared_ptr<ui::Label> iDLabel_;
    std::shared_ptr<ui::Button> delectBtn_, yearBtn_;
};

}  // namespace zarv
