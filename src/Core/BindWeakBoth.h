#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/BindWeak.h"

namespace zarv {

// A callback that needs two objects and holds both weakly: the owner, as fnd::bindWeak holds it,
// and a second object the callback works on (a view the owner made, the navigation it watches).
//
//   avatar->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
//       bindWeakBoth(this, avatar, [](MyCell& self, UserImageView& avatar, ui::GestureRecognizer&) {
//           self.avatarTapped(avatar);
//       })));
//
// The callable takes the owner, then the second object, then the callback's own arguments. It is
// called only while both are alive; otherwise the callback does nothing and answers a
// value-initialised result. Neither is kept alive by it.
template <class T, class U, class F>
auto bindWeakBoth(T* self, const std::shared_ptr<U>& other, F&& f) {
    std::weak_ptr<U> weakOther = other;
    return fnd::bindWeak(self, [weakOther, f = std::forward<F>(f)](auto& owner, auto&&... args) mutable {
        using R = decltype(f(owner, std::declval<U&>(), std::forward<decltype(args)>(args)...));
        if (auto second = weakOther.lock()) return f(owner, *second, std::forward<decltype(args)>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    });
}

}  // namespace zarv
