#pragma once

#include <cstdint>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "Core/Review.h"
#include "Widgets/ListController.h"

namespace zarv {

// Every buyer review of one store goods, twenty at a time, with pull to refresh and load more.
// Opened with the goods id; tapping a row or an avatar does nothing.
class ProductPingjiaController : public QAVBaseViewController {
public:
    static constexpr int64_t kPageSize = 20;

    ProductPingjiaController();

    void viewDidLoad() override;

    int64_t productId() const { return productId_; }
    void setProductId(int64_t id) { productId_ = id; }

    const ListController<Review>& list() const { return list_; }

private:
    int64_t productId_ = 0;
    ListController<Review> list_;
};

}  // namespace zarv
