#pragma once

#include <string>
#include <typeinfo>

namespace fnd {

// The unqualified name of a type as written in code: "MainPageViewController" for
// zarv::MainPageViewController, "Transition" for a nested ui::NavigationController::Transition.
// Template arguments are kept as the compiler spells them. Classes name themselves with it:
//   std::string className() const { return fnd::typeName(typeid(*this)); }
std::string typeName(const std::type_info& type);

}  // namespace fnd
