#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The review of a completed order's goods. Least form: the bar and what its opener hands it.
class ProductEvationController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const fnd::Value& productArray() const { return productArray_; }
    void setProductArray(const fnd::Value& products) { productArray_ = products; }
    int64_t orderId() const { return orderId_; }
    void setOrderId(int64_t id) { orderId_ = id; }

private:
    fnd::Value productArray_;
    int64_t orderId_ = 0;
};

}  // namespace zarv
