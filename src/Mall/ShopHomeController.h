#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The store page, least form: its bar and the store it was opened for; the header, ads and goods
// come with the full page.
class ShopHomeController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t storeId() const { return storeId_; }
    void setStoreId(int64_t v) { storeId_ = v; }

private:
    int64_t storeId_ = 0;
};

}  // namespace zarv
