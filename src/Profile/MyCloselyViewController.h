#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The follows of a user, least form: the opener sets the user.
class MyCloselyViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    int64_t listUID() const { return listUID_; }
    void setListUID(int64_t uid) { listUID_ = uid; }

private:
    int64_t listUID_ = 0;
};

}  // namespace zarv
