/*
 * Tests the cart model without any views: lists of stores go in, choices change, and the flags,
 * total, checkout list and stored choices must agree afterwards. The choices live in a
 * UserDefaults dictionary keyed by cart line id, and they override what an arriving list says, so
 * a test that loads twice has to clear them first. Stores and lines are addressed by their current
 * index, which shifts when something is removed. Removing is a two-step affair: removeLine() or
 * removeStore() takes entries out and returns what was taken, and prune() then brings the stored
 * choices and totals into line. A refused deletion is undone by giving that result to putBack().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/CartLine.h"
#include "Mall/ShoppingCartModel.h"
#include "foundation/UserDefaults.h"

namespace zarv::test::cart_model_test {
namespace {

using ::testing::ElementsAre;
using Product = StoreBuyMessage::Product;

// The dictionary under this key maps a line's buyCarId, written as text, to its select and pnum.
constexpr const char* kKey = "ShoppingSelect_7";

// The sku is derived from the line id, 3 becoming 503, so a checkout list that used the wrong one
// of the two would not match.
fnd::Value line(int64_t buyCarId, int64_t price, int64_t pnum, int64_t select) {
    return fnd::Value::dict({{"buyCarId", buyCarId}, {"skuId", 500 + buyCarId}, {"price", price}, {"pnum", pnum}, {"select", select}});
}

// Builds the shape the model takes: the store's own data under one key, beside the array of its
// lines.
fnd::Value storeOf(int64_t id, std::vector<fnd::Value> lines) {
    fnd::Value products = fnd::Value::array();
    for (auto& l : lines) products.append(l);
    return fnd::Value::dict({{"store", fnd::Value::dict({{"id", id}})}, {"products", products}});
}

fnd::Value listOf(std::vector<fnd::Value> stores) {
    fnd::Value list = fnd::Value::array();
    for (auto& s : stores) list.append(s);
    return list;
}

class ShoppingCartModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is named after the running test, so tests do not read each other's stored
        // choices. It is deleted before use as well as after, in case an earlier run stopped
        // halfway.
        file_ = std::filesystem::path(::testing::TempDir()) /
                (std::string("cart-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        std::filesystem::remove(file_);
        defaults = std::make_shared<fnd::UserDefaults>("", file_);
        // The defaults must exist before this line, since the model receives them here. The key is
        // passed as a function, which gives the same text at every call in these tests.
        model = ShoppingCartModel(defaults, [] { return std::string(kKey); });
        // Counts notifications, which shows both that a change was told and that it was told once.
        model.setObserver([this] { ++told; });
    }
    void TearDown() override { std::filesystem::remove(file_); }

    // Two stores: 3 selected at 1.00 ×1 and 4 at 2.50 ×2 in store 1, 5 unselected at 9.99 in store 2.
    void loadTwoStores() {
        model.storesArrived(listOf({storeOf(1, {line(3, 100, 1, 1), line(4, 250, 2, 1)}), storeOf(2, {line(5, 999, 1, 0)})}), false);
    }
    std::vector<int64_t> storeFlags() const {
        std::vector<int64_t> out;
        for (const CartStore& s : model.stores()) out.push_back(s.allSelect());
        return out;
    }
    // A missing dictionary gives an empty set, the same as one without entries.
    std::set<std::string> storedKeys() const {
        std::set<std::string> keys;
        const fnd::Value stored = defaults->dictionaryForKey(kKey);
        if (stored.isDictionary())
            for (const auto& [k, v] : stored.entries()) keys.insert(k);
        return keys;
    }

    std::filesystem::path file_;
    std::shared_ptr<fnd::UserDefaults> defaults;
    ShoppingCartModel model;
    int told = 0;
};

TEST_F(ShoppingCartModelTest, StoredChoicesWinAndNewLinesEnterTheirs) {
    defaults->setObject(fnd::Value::dict({{"3", fnd::Value::dict({{"select", 0}, {"pnum", 5}})}}), kKey);
    fnd::Value withNull = storeOf(1, {line(3, 100, 1, 1), line(4, 250, 2, 1)});
    CartStore(withNull).products().value().append(fnd::Value::null());
    model.storesArrived(listOf({withNull, fnd::Value::null(), storeOf(2, {line(5, 999, 1, 0)})}), false);

    ASSERT_EQ(model.stores().size(), 2u) << "null stores and lines are dropped";
    const CartLine first = model.stores().at(0).products().at(0);
    EXPECT_EQ(first.select(), 0);
    EXPECT_EQ(first.pnum(), 5);
    EXPECT_EQ(model.stores().at(0).products().size(), 2u);
    EXPECT_EQ(storedKeys(), (std::set<std::string>{"3", "4", "5"}));
    EXPECT_EQ(model.total(), 500);
    EXPECT_THAT(storeFlags(), ElementsAre(0, 0));
    EXPECT_FALSE(model.checkAll());
    EXPECT_EQ(told, 1);

    // A next page joins the end and merges the same way.
    model.storesArrived(listOf({storeOf(6, {line(7, 100, 1, 1)})}), true);
    EXPECT_EQ(model.stores().size(), 3u);
    EXPECT_EQ(storedKeys(), (std::set<std::string>{"3", "4", "5", "7"}));
    // The new page adds its selected line, 500 + 100 = 600, and the choices of the first page
    // still hold.
    EXPECT_EQ(model.total(), 600);
}

TEST_F(ShoppingCartModelTest, SelectionFlagsTotalsAndTheCheckoutList) {
    // A row applies one action to the freshly loaded cart. The expected checkout list names each
    // store by id with pairs of sku and count, and leaves out stores with nothing selected.
    struct Case {
        const char* name;
        std::function<void(ShoppingCartModel&)> act;
        bool checkAll;
        std::vector<int64_t> storeFlags;
        int64_t total;
        std::vector<StoreBuyMessage> checkout;
    };
    const std::vector<Case> cases = {
        {"as loaded", [](ShoppingCartModel&) {}, false, {1, 0}, 600, {{1, {Product{503, 1}, Product{504, 2}}}}},
        {"select-all on a partial cart selects everything", [](ShoppingCartModel& m) { m.toggleAll(); }, true, {1, 1}, 1599,
         {{1, {Product{503, 1}, Product{504, 2}}}, {2, {Product{505, 1}}}}},
        {"select-all twice clears everything", [](ShoppingCartModel& m) { m.toggleAll(); m.toggleAll(); }, false, {0, 0}, 0, {}},
        {"a store selected through its header", [](ShoppingCartModel& m) { m.selectStore(1, 1); }, true, {1, 1}, 1599,
         {{1, {Product{503, 1}, Product{504, 2}}}, {2, {Product{505, 1}}}}},
        {"a store deselected", [](ShoppingCartModel& m) { m.selectStore(0, 0); }, false, {0, 0}, 0, {}},
        {"a row's count raised", [](ShoppingCartModel& m) { EXPECT_TRUE(m.changeLine(0, 1, CartLine(line(4, 250, 3, 1)))); }, false, {1, 0}, 850,
         {{1, {Product{503, 1}, Product{504, 3}}}}},
        {"a row unselected", [](ShoppingCartModel& m) { m.changeLine(0, 0, CartLine(line(3, 100, 1, 0))); }, false, {0, 0}, 500,
         {{1, {Product{504, 2}}}}},
        {"a select flag other than 1 is not selected", [](ShoppingCartModel& m) { m.changeLine(1, 0, CartLine(line(5, 999, 1, 2))); }, false,
         {1, 0}, 600, {{1, {Product{503, 1}, Product{504, 2}}}}},
        {"no such line or store", [](ShoppingCartModel& m) {
             EXPECT_FALSE(m.changeLine(0, 2, CartLine(line(9, 1, 1, 1))));
             EXPECT_FALSE(m.changeLine(2, 0, CartLine(line(9, 1, 1, 1))));
             m.selectStore(5, 1);
         }, false, {1, 0}, 600, {{1, {Product{503, 1}, Product{504, 2}}}}},
        {"large amounts are added whole", [](ShoppingCartModel& m) { m.changeLine(1, 0, CartLine(line(5, 3'000'000'000, 2, 1))); }, true,
         {1, 1}, 6'000'000'600, {{1, {Product{503, 1}, Product{504, 2}}}, {2, {Product{505, 2}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored choices win over arriving ones, so without this the previous case's changes would
        // carry over into the reload.
        defaults->removeObjectForKey(kKey);
        loadTwoStores();
        c.act(model);
        EXPECT_EQ(model.checkAll(), c.checkAll);
        EXPECT_EQ(storeFlags(), c.storeFlags);
        EXPECT_EQ(model.total(), c.total);
        EXPECT_EQ(model.checkoutList(), c.checkout);
        // Whatever a row shows is what the next page load reads back.
        for (const CartStore& s : model.stores())
            for (const CartLine l : s.products()) {
                const fnd::Value saved = defaults->dictionaryForKey(kKey).get(std::to_string(l.buyCarId()));
                EXPECT_EQ(saved.get("select").intValue(), l.select());
                EXPECT_EQ(saved.get("pnum").intValue(), l.pnum());
            }
    }
}

TEST_F(ShoppingCartModelTest, PruningKeepsOnlyTheListedLinesAndAnEmptyCartIsNotAllSelected) {
    defaults->setObject(fnd::Value::dict({{"99", fnd::Value::dict({{"select", 1}, {"pnum", 1}})}}), kKey);
    loadTwoStores();
    model.changeLine(0, 1, CartLine(line(4, 250, 4, 1)));
    // Taken after changeLine(), so the comparison below covers the two removals alone.
    const int before = told;
    model.removeLine(0, 0);
    model.removeLine(0, 7);  // no such line
    EXPECT_EQ(told, before) << "taking a line off is told by the prune that follows";
    model.prune();
    EXPECT_EQ(storedKeys(), (std::set<std::string>{"4", "5"}));
    EXPECT_EQ(model.total(), 1000) << "the kept line keeps its count";
    EXPECT_THAT(storeFlags(), ElementsAre(1, 0));

    // Index 0 twice: once the first store is gone, the second one moves up into its place.
    model.removeStore(0);
    model.removeStore(0);
    model.prune();
    EXPECT_TRUE(model.stores().size() == 0);
    EXPECT_TRUE(storedKeys().empty());
    EXPECT_FALSE(model.checkAll());
    // With no lines there is nothing to select, so toggling must not turn the flag on either.
    model.toggleAll();
    EXPECT_FALSE(model.checkAll());
    EXPECT_EQ(model.total(), 0);
}

// A refused deletion: the lines go back where they stood, with the choices they showed, and the
// flags and the total follow, whatever the list went through meanwhile.
TEST_F(ShoppingCartModelTest, ARefusedDeletionPutsItsLinesBackWhereTheyStood) {
    using Layout = std::vector<std::vector<int64_t>>;
    // Builds new records at every call, so a reload inside a case starts from the original values
    // and not from ones the model may have changed.
    auto twoStores = [] { return listOf({storeOf(1, {line(3, 100, 1, 1), line(4, 250, 2, 1)}), storeOf(2, {line(5, 999, 1, 0)})}); };
    struct Case {
        const char* name;
        // Deletes and lets the list change meanwhile: what the deletion took.
        std::function<ShoppingCartModel::Removal(ShoppingCartModel&)> take;
        bool putBack;
        Layout layout;
        int64_t total;
    };
    const std::vector<Case> cases = {
        {"a line goes back to its place in its store, with its raised count",
         [](ShoppingCartModel& m) {
             m.changeLine(0, 0, CartLine(line(3, 100, 4, 1)));
             auto taken = m.removeLine(0, 0);
             m.prune();
             return *taken;
         },
         true, {{3, 4}, {5}}, 900},
        {"a store goes back to its place",
         [](ShoppingCartModel& m) {
             auto taken = m.removeStore(0);
             m.prune();
             return *taken;
         },
         true, {{3, 4}, {5}}, 600},
        {"a line whose store was deleted meanwhile comes back with its store",
         [](ShoppingCartModel& m) {
             auto taken = m.removeLine(0, 1);
             m.removeStore(0);
             m.prune();
             return *taken;
         },
         true, {{4}, {5}}, 500},
        {"a store goes to the list's end when fewer stores are listed",
         [](ShoppingCartModel& m) {
             auto taken = m.removeStore(1);
             // The taken store stood at index 1, but now none is left, so its old place no longer
             // exists and it goes to the end.
             m.removeStore(0);
             m.prune();
             return *taken;
         },
         true, {{5}}, 0},
        {"lines a reload listed again are not doubled",
         [&](ShoppingCartModel& m) {
             auto taken = m.removeStore(0);
             m.prune();
             // The reload already lists all that was taken, so putBack() has nothing to add,
             // returns false and tells nobody.
             m.storesArrived(twoStores(), false);
             return *taken;
         },
         false, {{3, 4}, {5}}, 600},
        {"a line a reload left out goes back beside those it listed",
         [](ShoppingCartModel& m) {
             auto taken = m.removeStore(0);
             m.prune();
             m.storesArrived(listOf({storeOf(2, {line(5, 999, 1, 0)}), storeOf(1, {line(4, 250, 2, 1)})}), false);
             return *taken;
         },
         true, {{5}, {3, 4}}, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->removeObjectForKey(kKey);
        model.storesArrived(twoStores(), false);
        const auto taken = c.take(model);
        // Read after take(), so that the notifications of the deletion itself are not counted; a
        // successful putBack() must tell exactly once.
        const int before = told;
        EXPECT_EQ(model.putBack(taken), c.putBack);
        EXPECT_EQ(told, before + (c.putBack ? 1 : 0));
        Layout layout;
        for (const CartStore& s : model.stores()) {
            layout.emplace_back();
            for (const CartLine l : s.products()) layout.back().push_back(l.buyCarId());
        }
        EXPECT_EQ(layout, c.layout);
        EXPECT_EQ(model.total(), c.total);
        // The choices shown are the ones stored, so the next visit shows them too.
        for (const CartStore& s : model.stores())
            for (const CartLine l : s.products())
                EXPECT_EQ(defaults->dictionaryForKey(kKey).get(std::to_string(l.buyCarId())).get("pnum").intValue(), l.pnum());
    }
    // Nothing stands at these indexes, so the results are empty and test as false. The cases above
    // rely on the opposite when they dereference theirs.
    EXPECT_FALSE(model.removeLine(0, 9));
    EXPECT_FALSE(model.removeStore(9));
}

}  // namespace
}  // namespace zarv::test::cart_model_test
