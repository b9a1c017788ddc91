#pragma once

#include <cstdint>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "ui/View.h"

namespace zarv {

// The page that follows the publishing of a post: three share views for the post and a close
// button that returns to the first circle home page on the stack (and does nothing without
// one). The share views do not share yet.
class ShareTieZiViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void btnRight() override;

    void sendTopicOver();

    int64_t tid() const { return tid_; }
    void setTid(int64_t tid) { tid_ = tid; }

private:
    void shareTieZi(int64_t index);

    int64_t tid_ = 0;
    std::shared_ptr<ui::View> shareView1_, shareView2_, shareView3_;
};

}  // namespace zarv
