#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The fans list of a user, least form: the opener sets the user and the list type.
class FansViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t listUID() const { return listUID_; }
    void setListUID(int64_t uid) { listUID_ = uid; }
    int32_t listType() const { return listType_; }
    void setListType(int32_t type) { listType_ = type; }

private:
    int64_t listUID_ = 0;
    int32_t listType_ = 0;
};

}  // namespace zarv
