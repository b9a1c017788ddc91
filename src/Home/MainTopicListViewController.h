#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The posts of one home category, or the missed posts, least form: a titled, empty list; the rows,
// the grading levels and the goods theme come with the full page.
class MainTopicListViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // The home category.
    int64_t hcid() const { return hcid_; }
    void setHcid(int64_t v) { hcid_ = v; }
    // The missed posts instead of a category.
    bool isMiss() const { return isMiss_; }
    void setIsMiss(bool v) { isMiss_ = v; }
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string v) { titleStr_ = std::move(v); }

private:
    int64_t hcid_ = 0;
    bool isMiss_ = false;
    std::string titleStr_;
};

}  // namespace zarv
