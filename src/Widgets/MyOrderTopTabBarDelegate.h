#pragma once

#include <cstdint>

namespace zarv {

class MyOrderTopTabBar;

// Told which title of the order tabs bar was chosen. Held weakly.
class MyOrderTopTabBarDelegate {
public:
    virtual ~MyOrderTopTabBarDelegate() = default;
    virtual void tabBar(MyOrderTopTabBar& bar, int64_t index) = 0;
};

}  // namespace zarv
