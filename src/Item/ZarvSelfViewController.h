#pragma once

#include <cstdint>
#include <string>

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
    // The item's name, the title until the page's reply arrives.
    const std::string& articleName() const { return articleName_; }
    void setArticleName(std::string v) { articleName_ = std::move(v); }

private:
    int64_t articleId_ = 0;
    std::string articleName_;
};

}  // namespace zarv
