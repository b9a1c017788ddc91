#pragma once

#include <cstdint>
#include <string>

#include "App/QAVBaseViewController.h"

namespace zarv {

// The settings page "设置", least form: its bar with back.
class ShezhiController : public QAVBaseViewController {
public:
    void viewDidLoad() override;
};

}  // namespace zarv
