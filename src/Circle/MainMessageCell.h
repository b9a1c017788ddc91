#pragma once

#include <cstdint>
#include <memory>

#include "Widgets/XYTextField.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The main member's row of the tour traveller form: name, card number and e-mail.
class MainMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainMessageCell";

    static std::shared_ptr<MainMessageCell> create();
    MainMessageCell();

    // The card field's placeholder: "身份证号码" (1) or "护照号码" (2); other kinds keep its own.
    void setMainMessageCellWithCardType(int64_t cardType);
    static int32_t setMainMessageCellHeight() { return 220; }

    const std::shared_ptr<XYTextField>& nameTextField() const { return nameTextField_; }
    const std::shared_ptr<XYTextField>& iDNumTextField() const { return iDNumTextField_; }
    const std::shared_ptr<XYTextField>& mailBoxTextField() const { return mailBoxTextField_; }

private:
    std::shared_ptr<XYTextField> nameTextField_, iDNumTextField_, mailBoxTextField_;
};

}  // namespace zarv
