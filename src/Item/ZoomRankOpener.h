#pragma once

#include <cstdint>
#include <memory>

#include "ui/ViewController.h"

namespace zarv {

// Makes the weekly item ranking page that the screening pages push: for one circle, or for all
// circles with 0. The one place that names the ranking page's class.
class ZoomRankOpener {
public:
    static std::shared_ptr<ui::ViewController> zoomRankPage(int64_t commid);
};

}  // namespace zarv
