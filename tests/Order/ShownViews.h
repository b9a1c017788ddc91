#pragma once

#include <memory>
#include <string>

#include "UIDriver.h"
#include "ui/Button.h"
#include "ui/TableView.h"

namespace zarv::test {

// The button under root whose title is title (the frontmost showing it); nullptr when none.
inline std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title) {
    for (auto v = findViewByText(root, title); v; v = v->superview())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(v)) return button;
    return nullptr;
}

// The rows of a section of the table shown under root; -1 while no table shows.
inline int64_t shownRowCount(const std::shared_ptr<ui::View>& root, int64_t section = 0) {
    auto table = shownTable(root);
    return table && section < table->numberOfSections() ? table->numberOfRows(section) : -1;
}

}  // namespace zarv::test
