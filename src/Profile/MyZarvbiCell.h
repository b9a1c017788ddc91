#pragma once

#include <cstdint>
#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row with the user's coin count ("n个"). No page shows it.
class MyZarvbiCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyZarvbiCell";
    static constexpr double kHeight = 50;

    static std::shared_ptr<MyZarvbiCell> create();
    MyZarvbiCell();

private:
    std::shared_ptr<ui::Label> coinLabel_;
};

}  // namespace zarv
