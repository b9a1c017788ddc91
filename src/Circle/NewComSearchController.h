#pragma once

#include <string>

#include "Core/Post.h"
#include "Core/QAVBaseViewController.h"
#include "Widgets/ListController.h"

namespace zarv {

// The community's own post search ("相关帖子"), 10 a page; a post opens its page.
class NewComSearchController : public QAVBaseViewController {
public:
    static constexpr uint64_t kFromSearch = 5;

    NewComSearchController();

    void viewDidLoad() override;

    const std::string& searchStr() const { return searchStr_; }
    void setSearchStr(std::string text) { searchStr_ = std::move(text); }

private:
    std::string searchStr_;
    ListController<Post> list_;
};

}  // namespace zarv
