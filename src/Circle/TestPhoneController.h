#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The first page of the tour sign-up flow, least form: its bar and the goods and post it was
// reached from; the form comes with the campaigns' pages.
class TestPhoneController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The sign-up goods.
    int64_t productId() const { return productId_; }
    void setProductId(int64_t v) { productId_ = v; }
    // The post the flow was reached from (0 for none); sent as `tid` of the sign-up.
    int64_t topicId() const { return topicId_; }
    void setTopicId(int64_t v) { topicId_ = v; }

private:
    int64_t productId_ = 0;
    int64_t topicId_ = 0;
};

}  // namespace zarv
