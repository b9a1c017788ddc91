#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The verification banner: one banner picture, as high as the placeholder row. No page shows it.
class MyRenzhengViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyRenzhengViewCell";

    static std::shared_ptr<MyRenzhengViewCell> create();
    MyRenzhengViewCell();

    static double myRenzhengViewHeight(double W);


private:
    std::shared_ptr<ui::ImageView> myRenzhengView_;
};

}  // namespace zarv
