#pragma once

#include <functional>
#include <memory>

#include "ui/Button.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The row that opens the full list of hooked items: one button that runs allBtnClick.
class OpenAllViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "OpenAllViewCell";

    static std::shared_ptr<OpenAllViewCell> create();
    OpenAllViewCell();

    void setAllBtnClick(std::function<void()> f) { allBtnClick_ = std::move(f); }

private:
    std::shared_ptr<ui::Button> openAllBtn_;
    std::function<void()> allBtnClick_;
};

}  // namespace zarv
