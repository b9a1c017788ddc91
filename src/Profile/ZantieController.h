#pragma once

#include <memory>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// "我赞过的": the posts the user liked. No page opens it.
class ZantieController : public QAVBaseViewController {
public:
    ZantieController();

    void viewDidLoad() override;

    const ListController<Post>& list() const { return list_; }

private:
    ListController<Post> list_;
};

}  // namespace zarv
