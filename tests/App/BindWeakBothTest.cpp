/*
 * Checks that a callback made by bindWeakBoth runs only while its owner and its part both live,
 * and that it extends the life of neither. One table-driven test binds two callbacks, drops one
 * object or none, then calls both.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/BindWeakBoth.h"
#include "ZarvTest.h"

namespace zarv::test {
namespace {

// Passed to bindWeakBoth as a raw pointer, unlike the part, which goes in as a shared_ptr.
struct BothOwner : std::enable_shared_from_this<BothOwner> {
    std::vector<std::string> heard;
};

struct BothPart {
    std::string name;
};

// Which of the two is gone before the callback runs.
enum class WhichGone { Neither, Owner, Part };

class BindWeakBothTest : public ZarvTest {};

TEST_F(BindWeakBothTest, CallsOnlyWhileBothAreAliveAndKeepsNeither) {
    const struct {
        WhichGone gone;
        int answer;
        // With both alive the call answers 6 * 2 = 12; with either gone the lambda is skipped and
        // the int result is 0.
        bool heard;
    } cases[] = {{WhichGone::Neither, 12, true}, {WhichGone::Owner, 0, false}, {WhichGone::Part, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gone));
        auto owner = std::make_shared<BothOwner>();
        auto part = std::make_shared<BothPart>(BothPart{"badge"});
        std::weak_ptr<BothOwner> weakOwner = owner;
        std::weak_ptr<BothPart> weakPart = part;
        auto callback = bindWeakBoth(owner.get(), part, [](BothOwner& self, BothPart& p, int n, const std::string& what) {
            self.heard.push_back(p.name + " " + what);
            return n * 2;
        });
        // Covers a callback without a result, kept in a std::function.
        std::function<void(const std::string&)> stored = bindWeakBoth(
            owner.get(), part, [](BothOwner& self, BothPart& p, const std::string& what) { self.heard.push_back(p.name + what); });
        if (c.gone == WhichGone::Owner) owner.reset();
        if (c.gone == WhichGone::Part) part.reset();
        // Neither is held by the callbacks.
        EXPECT_EQ(weakOwner.expired(), c.gone == WhichGone::Owner);
        EXPECT_EQ(weakPart.expired(), c.gone == WhichGone::Part);

        EXPECT_EQ(callback(6, "shown"), c.answer);
        stored("!");
        const std::vector<std::string> expected =
            c.heard ? std::vector<std::string>{"badge shown", "badge!"} : std::vector<std::string>{};
        // When the owner is gone its list went with it, so that case rests on the answer of 0 and
        // on the calls returning normally.
        if (owner) {
            EXPECT_EQ(owner->heard, expected);
        }
    }
}

}  // namespace
}  // namespace zarv::test
