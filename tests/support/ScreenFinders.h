#pragma once

// Finders for views a person knows by what they show, beside the driver's: a text field by the
// hint it shows while empty, and a view that is the only one of its kind on screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UIDriver.h"
#include "ui/TextField.h"

namespace zarv::test {

// The frontmost visible text field under root whose placeholder is placeholder; nullptr when none.
inline std::shared_ptr<ui::TextField> fieldWithPlaceholder(const std::shared_ptr<ui::View>& root, const std::string& placeholder) {
    for (auto& field : findAll<ui::TextField>(root))
        if (field->placeholder() == placeholder && isVisible(*field)) return field;
    return nullptr;
}

// The one visible view of type T under root; a failure, and nullptr, when none or several show.
template <class T>
std::shared_ptr<T> onlyShown(const std::shared_ptr<ui::View>& root) {
    std::shared_ptr<T> found;
    int count = 0;
    for (auto& view : findAll<T>(root))
        if (isVisible(*view)) {
            if (!found) found = view;
            ++count;
        }
    if (count != 1) {
        ADD_FAILURE() << count << " views of the kind show, one expected";
        return nullptr;
    }
    return found;
}

// The one view of type T under root, shown or not (a refresh header, a player's controls); nullptr
// when there is none, and a failure when there are several.
template <class T>
std::shared_ptr<T> onlyOne(const std::shared_ptr<ui::View>& root) {
    auto all = findAll<T>(root);
    if (all.size() > 1) ADD_FAILURE() << all.size() << " views of the kind, one at most expected";
    return all.empty() ? nullptr : all[0];
}

}  // namespace zarv::test
