#pragma once

#include "App/QAVBaseViewController.h"

namespace zarv {

// The circle home page, least form: a page titled "圈子" that the share-the-post page returns to.
class ZoomMainViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
};

}  // namespace zarv
