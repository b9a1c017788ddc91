#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace zarv {

// What a call of a route that the shell never filled does: the handler is called with the route's
// name ("MallRoutes.storePage") and the call answers nothing (a value-initialised answer). The app
// logs it as an error and opens nothing; a test build fails the running test with the name.
using UnfilledRouteHandler = std::function<void(const std::string& route)>;
// Puts handler in place of the current one (empty: back to logging); answers the one it replaced.
UnfilledRouteHandler setUnfilledRouteHandler(UnfilledRouteHandler handler);
void reportUnfilledRoute(const char* route);

template <class Signature>
class Route;

// One entry of a feature's route interface: a named function the shell puts in place at start.
// Main thread only, unless the entry says otherwise.
template <class R, class... Args>
class Route<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit Route(const char* name) : name_(name) {}

    // The shell fills the entry (an empty function leaves it unfilled).
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Route>)
    Route& operator=(F&& function) {
        function_ = Function(std::forward<F>(function));
        return *this;
    }

    R operator()(Args... args) const {
        if (!function_) {
            reportUnfilledRoute(name_);
            return R();
        }
        return function_(std::forward<Args>(args)...);
    }

    bool filled() const { return static_cast<bool>(function_); }
    const char* name() const { return name_; }
    const Function& function() const { return function_; }

private:
    const char* name_;
    Function function_;
};

}  // namespace zarv
