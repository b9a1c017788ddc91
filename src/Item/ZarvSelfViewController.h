#pragma once

#include <cstdint>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The item page, least form: its bar and the item id it was opened with; the item's posts,
// goods and the hooked toggle come with the full page.
class ZarvSelfViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The item to show.
    int64_t articleId() const { return articleId_; }
    void setArticleId(int64_t v) { articleId_ = v; }

private:
    int64_t articleId_ = 0;
};

}  // namespace zarv
