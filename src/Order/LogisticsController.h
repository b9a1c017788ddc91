#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The return shipping of an after-sales request. Least form: the bar and what its opener hands it.
class LogisticsController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(const std::string& title) { titleStr_ = title; }
    int64_t orderidNum() const { return orderidNum_; }
    void setOrderidNum(int64_t id) { orderidNum_ = id; }

private:
    std::string titleStr_;
    int64_t orderidNum_ = 0;
};

}  // namespace zarv
