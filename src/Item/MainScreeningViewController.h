#pragma once

#include "App/QAVBaseViewController.h"

namespace zarv {

// The screening page, least form: its bar; the search and the filters come with the full page.
class MainScreeningViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
};

}  // namespace zarv
