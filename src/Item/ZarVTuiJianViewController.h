#pragma once

#include "App/QAVBaseViewController.h"

namespace zarv {

// The recommended-items list, least form: its bar; the list comes with the full page.
class ZarVTuiJianViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
};

}  // namespace zarv
