#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace fnd {

// Callbacks that hold their owner weakly.
//
//   client->get(path, bindWeak(this, &MyPage::gotReply));
//   alert->setHandler(bindWeak(this, [](MyPage& self, int index) { self.answer(index); }));
//
// The owner is any object shared through std::enable_shared_from_this (views, pages, managers);
// its type is deduced from `this`, so no cast is written by hand. The callback does nothing (and
// returns a value-initialised result) once the owner is gone, and never keeps it alive. Call it
// only while the owner is held by a shared_ptr (not from a constructor).
namespace detail {

// weak_from_this() is typed after the class that derives from enable_shared_from_this; the object
// is a T, so the later downcast is exact.
template <class T>
auto weakOf(const T* self) {
    return const_cast<T*>(self)->weak_from_this();
}

}  // namespace detail

template <class T, class R, class C, class... Args>
    requires std::is_base_of_v<C, T>
auto bindWeak(T* self, R (C::*method)(Args...)) {
    auto weak = detail::weakOf(self);
    return [weak, method](Args... args) -> R {
        if (auto strong = weak.lock()) return (static_cast<T*>(strong.get())->*method)(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

template <class T, class R, class C, class... Args>
    requires std::is_base_of_v<C, T>
auto bindWeak(const T* self, R (C::*method)(Args...) const) {
    auto weak = detail::weakOf(self);
    return [weak, method](Args... args) -> R {
        if (auto strong = weak.lock()) return (static_cast<const T*>(strong.get())->*method)(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

// A callable taking the owner first: bindWeak(this, [](Page& self, const Value& data) { … }).
// Anything else the callable captures is the caller's to keep weak.
template <class T, class F>
    requires(!std::is_member_function_pointer_v<F>)
auto bindWeak(T* self, F&& f) {
    auto weak = detail::weakOf(self);
    return [weak, f = std::forward<F>(f)](auto&&... args) mutable {
        using R = decltype(f(std::declval<T&>(), std::forward<decltype(args)>(args)...));
        if (auto strong = weak.lock()) return f(*static_cast<T*>(strong.get()), std::forward<decltype(args)>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

// A callable that needs a second object as well, held weakly like the owner (a cell, a view, the
// navigation controller): bindWeak(this, cell.get(), [](Page& self, Cell& cell) { … }). It runs
// only while both live; otherwise it does nothing and returns a value-initialised result.
template <class T, class U, class F>
    requires(!std::is_member_function_pointer_v<F>)
auto bindWeak(T* self, U* other, F&& f) {
    auto weak = detail::weakOf(self);
    auto weakOther = detail::weakOf(other);
    return [weak, weakOther, f = std::forward<F>(f)](auto&&... args) mutable {
        using R = decltype(f(std::declval<T&>(), std::declval<U&>(), std::forward<decltype(args)>(args)...));
        auto strong = weak.lock();
        auto strongOther = weakOther.lock();
        if (strong && strongOther)
            return f(*static_cast<T*>(strong.get()), *static_cast<U*>(strongOther.get()),
                     std::forward<decltype(args)>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    };
}

// This object handed out as one of its interfaces, weakly (a delegate, a data source, the page a
// view reports to): weakSelfAs<ui::TableViewDelegate>(this). The object's class is deduced from
// `this`, so an interface it does not implement does not compile, and no cast is written by hand.
// Empty before the object is held by a shared_ptr (in a constructor).
template <class Interface, class T>
    requires std::is_convertible_v<T*, Interface*>
std::weak_ptr<Interface> weakSelfAs(T* self) {
    auto strong = detail::weakOf(self).lock();
    if (!strong) return {};
    return std::shared_ptr<Interface>(std::static_pointer_cast<T>(strong));
}

}  // namespace fnd
