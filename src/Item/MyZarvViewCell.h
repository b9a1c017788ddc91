#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "Core/Item.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// Up to three hooked items side by side: picture and name in each place, with a second line
// per place that nothing fills yet.
class MyZarvViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyZarvViewCell";

    static std::shared_ptr<MyZarvViewCell> create();
    MyZarvViewCell();

    // Keeps the items; no items hide the whole cell; places past the count are hidden.
    void setupMyZarvViewCellWithArray(std::span<const Item> array);
    // The row's height in a list W wide: (W − 44) / 3 + 50.
    static double setMyZarvViewCellWithArray(double W);

    // Places 0 to 2.
    const std::shared_ptr<ui::View>& fatherView(size_t i) const { return fatherViews_.at(i); }

private:
    std::array<std::shared_ptr<ui::View>, 3> fatherViews_;
    std::array<std::shared_ptr<ui::ImageView>, 3> imgViews_;
    std::array<std::shared_ptr<ui::Label>, 3> zarvTitles_;
    std::vector<Item> zarvArray_;
};

}  // namespace zarv
