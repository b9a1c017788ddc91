#pragma once

#include <memory>
#include <string>

#include "ui/TableView.h"
#include "ui/View.h"

namespace zarv::bench {

// The first view under root (root included, depth first) whose accessibility identifier is
// identifier, cast to T; nullptr when none. Benchmarks reach a page's views as the tests do.
template <class T = ui::View>
std::shared_ptr<T> findById(const std::shared_ptr<ui::View>& root, const std::string& identifier) {
    if (!root) return nullptr;
    if (root->accessibilityIdentifier() == identifier) return std::dynamic_pointer_cast<T>(root);
    for (const auto& sub : root->subviews())
        if (auto found = findById<T>(sub, identifier)) return found;
    return nullptr;
}

// The tallest visible table view under root (a tab's feed); nullptr when none.
inline std::shared_ptr<ui::TableView> tallestVisibleTable(const std::shared_ptr<ui::View>& root) {
    if (!root || root->isHidden()) return nullptr;
    std::shared_ptr<ui::TableView> best = std::dynamic_pointer_cast<ui::TableView>(root);
    for (const auto& sub : root->subviews()) {
        auto found = tallestVisibleTable(sub);
        if (found && (!best || found->bounds().height() > best->bounds().height())) best = found;
    }
    return best;
}

}  // namespace zarv::bench
