#include <memory>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "foundation/BindWeak.h"

namespace zarv::test {
namespace {

// The owner shares itself through a base that is not its first one, so a wrong cast would land
// on the wrong part of the object.
struct Other {
    virtual ~Other() = default;
    int other = -1;
};

struct Owner : std::enable_shared_from_this<Owner> {
    virtual ~Owner() = default;
};

struct Page : Other, Owner {
    std::vector<std::string> heard;
    int base = 40;
    void hear(const std::string& what) { heard.push_back(what); }
    int sum(int a, std::unique_ptr<int> b) { return base + a + *b; }
    std::string name() const { return "page"; }
};

class BindWeakTest : public ZarvTest {};

TEST_F(BindWeakTest, CallsTheLiveOwnerAndNothingOnceItIsGone) {
    auto page = std::make_shared<Page>();
    std::weak_ptr<Page> weak = page;
    auto hear = fnd::bindWeak(page.get(), &Page::hear);
    auto sum = fnd::bindWeak(page.get(), &Page::sum);
    auto name = fnd::bindWeak(static_cast<const Page*>(page.get()), &Page::name);
    auto callable = fnd::bindWeak(page.get(), [](Page& self, int n) {
        self.heard.push_back("callable " + std::to_string(n));
        return n * 2;
    });

    hear("reply");
    EXPECT_EQ(sum(1, std::make_unique<int>(2)), 43);  // arguments are forwarded, move-only ones too
    EXPECT_EQ(name(), "page");
    EXPECT_EQ(callable(5), 10);
    EXPECT_EQ(page->heard, (std::vector<std::string>{"reply", "callable 5"}));

    // The callbacks never keep their owner alive; afterwards they do nothing and answer a
    // value-initialised result.
    page.reset();
    EXPECT_TRUE(weak.expired());
    hear("late");
    EXPECT_EQ(sum(1, std::make_unique<int>(2)), 0);
    EXPECT_EQ(name(), "");
    EXPECT_EQ(callable(5), 0);
}

TEST_F(BindWeakTest, CallbacksStoredInStdFunctionReachTheOwnersOwnMembers) {
    auto page = std::make_shared<Page>();
    std::function<void(const std::string&)> stored = fnd::bindWeak(page.get(), &Page::hear);
    std::function<void()> task = fnd::bindWeak(page.get(), [](Page& self) { self.base = self.other; });
    stored("stored");
    task();
    EXPECT_EQ(page->heard, (std::vector<std::string>{"stored"}));
    EXPECT_EQ(page->base, -1);
}

TEST_F(BindWeakTest, ACallableWithTwoOwnersRunsOnlyWhileBothLive) {
    struct Cell : std::enable_shared_from_this<Cell> {
        int taps = 0;
    };
    for (const bool pageGoes : {true, false}) {
        SCOPED_TRACE(pageGoes ? "the page goes" : "the cell goes");
        auto page = std::make_shared<Page>();
        auto cell = std::make_shared<Cell>();
        std::weak_ptr<Page> weakPage = page;
        std::weak_ptr<Cell> weakCell = cell;
        auto tapped = fnd::bindWeak(page.get(), cell.get(), [](Page& self, Cell& c, int n) {
            c.taps += n;
            self.hear("tap");
            return c.taps;
        });
        EXPECT_EQ(tapped(2), 2);
        EXPECT_EQ(page->heard, (std::vector<std::string>{"tap"}));

        // Neither is kept alive, and once one of them is gone the other is not touched.
        auto kept = pageGoes ? std::shared_ptr<void>(cell) : std::shared_ptr<void>(page);
        page.reset();
        cell.reset();
        EXPECT_TRUE(pageGoes ? weakPage.expired() : weakCell.expired());
        EXPECT_EQ(tapped(5), 0);
        if (pageGoes) {
            EXPECT_EQ(weakCell.lock()->taps, 2);
        } else {
            EXPECT_EQ(weakPage.lock()->heard.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace zarv::test
