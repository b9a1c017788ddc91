#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The after-sales goods list of one order. Least form: the bar and what its opener hands it.
class GoodsListViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const fnd::Value& storeDic() const { return storeDic_; }
    void setStoreDic(const fnd::Value& order) { storeDic_ = order; }

private:
    fnd::Value storeDic_;
};

}  // namespace zarv
