#pragma once

#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace zarv {

// The new-address form "收货信息": receiver, mobile and address; "完成" stores it on the server,
// hands the stored address to the completion and goes back.
class ReceivingAddressViewController : public QAVBaseViewController {
public:
    using Complete = std::function<void(const fnd::Value& address)>;

    void viewDidLoad() override;
    void btnRight() override;

    void setupComplete(Complete complete) { receivingAddressComplete_ = std::move(complete); }

private:
    Complete receivingAddressComplete_;
    std::shared_ptr<ui::TextField> nameTextField_, mobileTextField_;
    std::shared_ptr<ui::TextView> addressTextView_;
    bool saving_ = false;
};

}  // namespace zarv
