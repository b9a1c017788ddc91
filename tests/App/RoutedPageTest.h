#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppTest.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace zarv::test {

// Pages a route builds, shown as the app shows them against the demo server and checked by what
// they ask the server for.
class RoutedPageTest : public AppTest {
protected:
    using Params = std::vector<std::pair<std::string, std::string>>;

    void TearDown() override {
        // The pages' own requests are answered before the test ends: none holds a page past it.
        runUntilAnswered();
        nav_.reset();
        AppTest::TearDown();
    }
    // Requests from here on count for asks().
    void mark() { mark_ = sent().count(); }
    // Shows page on top of a navigation stack and answers whether a request sent on path since
    // mark() carries each of params.
    ::testing::AssertionResult asks(const std::shared_ptr<ui::ViewController>& page, const std::string& path, const Params& params) {
        nav_ = showInNavigation(page, true);
        std::vector<std::string> seen;
        auto found = [&] {
            seen.clear();
            const auto all = sent().requests();
            for (size_t i = mark_; i < all.size(); ++i) {
                if (all[i].path != path) continue;
                bool matches = true;
                for (const auto& [key, value] : params) matches = matches && all[i].param(key) == value;
                if (matches) return true;
                seen.push_back(all[i].url);
            }
            return false;
        };
        if (loop().runUntil(found, std::chrono::seconds(10))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no request on " << path << " with the values; sent there: " << ::testing::PrintToString(seen);
    }

    std::shared_ptr<ui::NavigationController> nav_;
    size_t mark_ = 0;
};

}  // namespace zarv::test
