#pragma once

#include <cstdint>
#include <memory>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The posts related to one item: five first, then ten a page; a post opens its detail page.
class RenzhengController : public QAVBaseViewController {
public:
    static constexpr int64_t kFirstPageSize = 5;
    static constexpr int64_t kNextPageSize = 10;
    // Page source of the post detail opened here.
    static constexpr uint64_t kFromRenzheng = 15;

    RenzhengController();

    void viewDidLoad() override;

    int64_t idNum() const { return idNum_; }
    void setIdNum(int64_t v) { idNum_ = v; }

private:
    int64_t idNum_ = 0;
    ListController<Post> list_;
};

}  // namespace zarv
