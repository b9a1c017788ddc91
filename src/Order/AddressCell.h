#pragma once

#include <memory>

#include "Core/Address.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One receiving address in the address choice: name, mobile and address, each as the server sent it.
class AddressCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AddressCell";
    static constexpr double kHeight = 73;

    static std::shared_ptr<AddressCell> create();
    AddressCell();

    void setupAddressCell(const Address& address);
    static double addressCellHeight(const Address&) { return kHeight; }


private:
    std::shared_ptr<ui::Label> receiptName_, receiptMobile_, receiptAddress_;
};

}  // namespace zarv
