#pragma once

#include <array>
#include <memory>

#include "Core/RecordView.h"
#include "Core/VerificationItem.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One verification record of a user (title, its text and up to four pictures). Another user's
// page registers it; no row of that page shows it.
class MyRenzhengCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyRenzhengCell";

    static std::shared_ptr<MyRenzhengCell> create();
    MyRenzhengCell();

    static double myRenzhengCellHeight(double W);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView(size_t i) const { return imageViews_.at(i); }

private:
    std::shared_ptr<ui::Label> titleLabel_, renZhengLabel_;
    std::array<std::shared_ptr<ui::ImageView>, 4> imageViews_;
};

}  // namespace zarv
