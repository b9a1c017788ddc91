#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The Me page's row while the user is hooked on nothing: one placeholder picture.
class MyZhongZarvViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyZhongZarvViewCell";

    static std::shared_ptr<MyZhongZarvViewCell> create();
    MyZhongZarvViewCell();

    // W × 0.59375.
    static double myZhongZarvViewHeight(double W);


private:
    std::shared_ptr<ui::ImageView> myZhongZarvView_;
};

}  // namespace zarv
