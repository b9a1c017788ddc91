#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// The row of one related item in a composer's list: its round picture (from an address, may be
// empty), its name, a remove button on the right and a line under it.
class RelatedItemRow {
public:
    static constexpr double kHeight = 50;
    // A tap on the remove button hands the row to remove (bind it weakly to its owner).
    using Remove = std::function<void(const std::shared_ptr<ui::View>& row)>;

    static std::shared_ptr<ui::View> create(double width, const std::string& head, const std::string& name, Remove remove);
};

}  // namespace zarv
