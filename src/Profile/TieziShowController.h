#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// A list of posts, least form: the opener sets the title, the list kind (1 to 4) and, for kind 4, the tag id.
class TieziShowController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string title) { titleStr_ = std::move(title); }
    int32_t typeNum() const { return typeNum_; }
    void setTypeNum(int32_t type) { typeNum_ = type; }
    int64_t idNum() const { return idNum_; }
    void setIdNum(int64_t id) { idNum_ = id; }

private:
    std::string titleStr_;
    int32_t typeNum_ = 0;
    int64_t idNum_ = 0;
};

}  // namespace zarv
