#pragma once

#include <memory>

#include "App/QAVBaseViewController.h"
#include "Profile/BianjiControllerDelegate.h"

namespace zarv {

// The profile editing page, least form: the stored nickname, gender and birthday under a bar
// with back and "保存". Right after a first phone sign-in (setFirstLogin(true)) both close the
// modal navigation controller that holds the page; otherwise they pop it.
class BianjiController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
    void btnLeft() override;
    void btnRight() override;

    bool firstLogin() const { return firstLogin_; }
    void setFirstLogin(bool v) { firstLogin_ = v; }
    std::shared_ptr<BianjiControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<BianjiControllerDelegate>& d) { delegate_ = d; }

private:
    void close();

    bool firstLogin_ = false;
    std::weak_ptr<BianjiControllerDelegate> delegate_;
};

}  // namespace zarv
