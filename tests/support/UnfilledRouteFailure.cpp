#include <gtest/gtest.h>

#include <string>

#include "Core/Route.h"

namespace zarv::test {
namespace {

// In a test binary of the app, a call of a route the shell never filled fails the running test,
// naming the route.
const bool unfilledRoutesFail = [] {
    setUnfilledRouteHandler([](const std::string& route) { ADD_FAILURE() << "route not filled: " << route; });
    return true;
}();

}  // namespace
}  // namespace zarv::test
