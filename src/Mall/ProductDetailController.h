#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The store goods page, least form: its bar and the goods it was opened for; the pictures, price
// and reviews come with the full page.
class ProductDetailController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t productId() const { return productId_; }
    void setProductId(int64_t v) { productId_ = v; }

private:
    int64_t productId_ = 0;
};

}  // namespace zarv
