#pragma once

#include <memory>

#include "Core/User.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The avatar row of the profile editor (60 points): "头像" and the round avatar.
class TouxiangCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TouxiangCell";
    static constexpr double kHeight = 60;

    static std::shared_ptr<TouxiangCell> create();
    TouxiangCell();

    // The record's `head` over the placeholder.
    void setTouxiangCellWithDict(const User& user);
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

private:
    std::shared_ptr<ui::ImageView> iconView_;
};

}  // namespace zarv
