/*
 * Fills the rows of the profile page from hand-made records and checks their texts, sizes and
 * visibility. Badge pictures go through a loader that holds each request until the test answers
 * it, which lets a test choose the order of arrival or make a load fail. The fixture installs that
 * loader together with a picture cache of its own. Rows are otherwise filled directly, without a
 * page or a server, and read back at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "ProfileTestSupport.h"
#include "ScreenFinders.h"
#include "Profile/KongbaiViewCell.h"
#include "Profile/MyHeadViewCell.h"
#include "Profile/MyHeadViewCell1.h"
#include "Profile/MyRenzhengViewCell.h"
#include "Profile/MyShezhiCell.h"
#include "Profile/MyZhongZarvCell.h"
#include "Profile/MyZhongZarvViewCell.h"
#include "Profile/MypageChoseCell.h"
#include "ZarvTest.h"
#include "foundation/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// Picture loads that the test answers when it chooses.
class HeldPictures {
public:
    // The loader captures this, so the object must stay at its address until the destructor takes
    // the loader out again. Completions are kept in a list per address, because several loads of
    // one address can wait together.
    HeldPictures() {
        ui::ImageCache::setLoader([this](const std::string& url, ui::ImageCache::LoaderCompletion done, ui::ImageCache::Progress) {
            pending_[url].push_back(std::move(done));
        });
    }
    ~HeldPictures() { ui::ImageCache::setLoader(nullptr); }
    bool asked(const std::string& url) const { return pending_.count(url) && !pending_.at(url).empty(); }
    // Answers the loads of url with a picture of size (pixels), or with a failure.
    void answer(const std::string& url, std::optional<ui::Size> size) {
        // The waiting list is taken out and its entry erased before any completion runs. A
        // completion that asks for the same address again then starts a new list instead of
        // changing the one being walked. An address nobody asked for is a no-op.
        auto waiting = std::move(pending_[url]);
        pending_.erase(url);
        for (auto& done : waiting) {
            if (size) done(ui::Image::solid(ui::Color::red(), *size)->pngData(), "");
            else done(std::nullopt, "404");
        }
    }

private:
    std::map<std::string, std::vector<ui::ImageCache::LoaderCompletion>> pending_;
};

class MeRowsTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // A new cache in the test's own directory keeps pictures loaded by one test from answering
        // another, which would leave the held loader unasked.
        ui::ImageCache::setShared(std::make_shared<ui::ImageCache>(tempDir() / "pictures"));
        pictures = std::make_unique<HeldPictures>();
    }
    void TearDown() override {
        // The loader is removed before the base class tears down, so nothing can call into it
        // afterwards.
        pictures.reset();
        ZarvTest::TearDown();
    }
    // Lets the cache ask the loader, answers, and lets the answer reach the views.
    void answer(const std::string& url, std::optional<ui::Size> size) {
        // The order matters: the request reaches the loader only once pending work has run, and
        // the decoded picture reaches the views only after the second wait.
        runUntilIdle();
        ASSERT_TRUE(pictures->asked(url)) << url;
        pictures->answer(url, size);
        runUntilComputed();
    }
    std::unique_ptr<HeldPictures> pictures;
};

// A record with fixed texts and counts where only the badge address varies. It leaves out the
// reply, collection and follow counts, which lets tests see that an absent count shows as 0.
User user(const std::string& levelpic) {
    return User(fnd::Value::dict({{"nick", "王小曼"},
                             {"type", "手机用户"},
                             {"city", "北京"},
                             {"levelpic", levelpic},
                             {"WritePostCount", 12},
                             {"praiseCount", 12345},
                             {"fans", 236}}));
}

TEST_F(MeRowsTest, TheBadgeTakesTheHeightOfItsNameAndTheLatestAddressOnly) {
    auto cell = MyHeadViewCell::create();
    // 20.png: 20 high, width by the picture's aspect, offset 1.
    cell->setUpMyHeadViewWithDict(user("http://p/lv4_20.png"));
    // The name ends in 20, so the height is 20 whatever the picture's pixels, and the width is 20
    // * 80 / 40 = 40.
    answer("http://p/lv4_20.png", ui::Size{80, 40});
    auto badge = findById<ui::ImageView>(cell, "me.honor");
    EXPECT_FALSE(badge->isHidden());
    EXPECT_DOUBLE_EQ(cell->honorImageHeight(), 20);
    EXPECT_DOUBLE_EQ(cell->honorImageWidth(), 40);
    EXPECT_DOUBLE_EQ(cell->honorImageC(), 1);
    EXPECT_DOUBLE_EQ(badge->frame().height(), 20);

    // 12.png: the 15-point floor, no offset.
    cell->setUpMyHeadViewWithDict(user("http://p/lv1_12.png"));
    // The 12 in the name is raised to 15, and the width follows the raised height: 15 * 90 / 30 =
    // 45.
    answer("http://p/lv1_12.png", ui::Size{90, 30});
    EXPECT_DOUBLE_EQ(cell->honorImageHeight(), 15);
    EXPECT_DOUBLE_EQ(cell->honorImageWidth(), 45);
    EXPECT_DOUBLE_EQ(cell->honorImageC(), 0);

    // An earlier fill's picture arriving late changes nothing.
    cell->setUpMyHeadViewWithDict(user("http://p/lv6_30.png"));
    // Lets the first request reach the loader before the cell is filled again, so that there is an
    // old load left to arrive late.
    runUntilIdle();
    cell->setUpMyHeadViewWithDict(user("http://p/lv5_20.png"));
    // The newer picture is answered first and the older one after it. If the late one were
    // applied, the badge would be 30 by 30 instead of 20 by 20 * 60 / 20 = 60.
    answer("http://p/lv5_20.png", ui::Size{60, 20});
    answer("http://p/lv6_30.png", ui::Size{30, 30});
    EXPECT_DOUBLE_EQ(cell->honorImageHeight(), 20);
    EXPECT_DOUBLE_EQ(cell->honorImageWidth(), 60);

    // A picture that does not load hides the badge.
    cell->setUpMyHeadViewWithDict(user("http://p/missing_20.png"));
    answer("http://p/missing_20.png", std::nullopt);
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(MeRowsTest, CountersShowInFullAndNoRecordClearsTheHeader) {
    auto cell = MyHeadViewCell::create();
    cell->setUpMyHeadViewWithDict(user(""));
    // Five digits are shown as they are, with no shortening to a larger unit.
    EXPECT_EQ(cell->zanLabel()->text(), "12345");
    EXPECT_EQ(cell->faTieLabel()->text(), "12");
    EXPECT_EQ(cell->huiTieLabel()->text(), "0");
    EXPECT_EQ(cell->fansNum()->text(), "236");
    EXPECT_EQ(cell->careNum()->text(), "0");
    for (const char* text : {"王小曼", "手机用户", "北京"}) EXPECT_TRUE(isShown(cell, text));

    // The same cell is filled again with an empty record, as happens when a row is reused: the old
    // texts must go, counts return to 0 and the default picture comes back.
    cell->setUpMyHeadViewWithDict(User());
    for (const char* text : {"王小曼", "手机用户", "北京"}) EXPECT_TRUE(isNotShown(cell, text));
    for (auto& l : {cell->faTieLabel(), cell->huiTieLabel(), cell->shouCangLabel(), cell->zanLabel(), cell->fansNum(),
                    cell->careNum()})
        EXPECT_EQ(l->text(), "0");
    EXPECT_EQ(cell->userIcon()->image(), ui::Image::named("默认图100.png"));

    // For this header the argument makes no difference to the height, unlike the order-count
    // header below.
    EXPECT_DOUBLE_EQ(MyHeadViewCell::myHeadViewCellHeightBool(true), 303);
    EXPECT_DOUBLE_EQ(MyHeadViewCell::myHeadViewCellHeightBool(false), 303);
    // The counters strip is cut into quarters.
    cell->setFrame({0, 0, 375, 303});
    // Forces the layout to run now, so the dividers' frames can be read without waiting for the
    // run loop.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    ASSERT_EQ(cell->shuXianArr().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const ui::Rect f = cell->shuXianArr()[i]->frame();
        // A quarter of 375 is 93.75, which puts the three dividers at 93.75, 187.5 and 281.25.
        EXPECT_DOUBLE_EQ(f.x(), (i + 1) * 93.75);
        EXPECT_DOUBLE_EQ(f.y(), 16);
        EXPECT_DOUBLE_EQ(f.width(), 0.66);
        EXPECT_DOUBLE_EQ(f.height(), 48);
    }
}

TEST_F(MeRowsTest, TheOrderCountHeaderShowsItsOrdersAndFollowsDeletedPosts) {
    auto cell = MyHeadViewCell1::create(AppEnvironment::current());
    EXPECT_FALSE(findById<ui::Button>(cell, "me.cart"));
    // The orders strip accounts for the 60 points between the two heights, and the same flag is
    // passed when filling the cell to show or hide it.
    EXPECT_DOUBLE_EQ(MyHeadViewCell1::myHeadViewCellHeightBool(true), 280);
    EXPECT_DOUBLE_EQ(MyHeadViewCell1::myHeadViewCellHeightBool(false), 220);
    auto record = user("").value();
    record.set("ordernum", 3);
    cell->setUpMyHeadViewWithDict(User(record), true);
    EXPECT_FALSE(cell->myDingdanView()->isHidden());
    EXPECT_EQ(cell->myDingdanBtn()->titleForState(ui::Normal), "我的订单（3）");
    cell->setUpMyHeadViewWithDict(User(record), false);
    EXPECT_TRUE(cell->myDingdanView()->isHidden());

    auto& center = fnd::NotificationCenter::defaultCenter();
    // The cell reacts during the post itself, so its label can be read on the next line. One
    // deleted post takes the count from 12 to 11.
    center.post("kDelTopicSuccessNotification");
    EXPECT_EQ(cell->faTieLabel()->text(), "11");
    // Starts again from a count of 0 to check that a further deletion doesn't make it negative.
    record.set("WritePostCount", 0);
    cell->setUpMyHeadViewWithDict(User(record), true);
    center.post("kDelTopicSuccessNotification");
    EXPECT_EQ(cell->fatieNumber(), 0);
    EXPECT_EQ(cell->faTieLabel()->text(), "0");
}

TEST_F(MeRowsTest, TheChipStripShowsFromTwoCategories) {
    struct Case {
        int count;
        bool hidden;
        double height, contentWidth;
    };
    // One category builds its chip but keeps the strip hidden and the row at 60 points; from two
    // the row grows to 100. From the first chip on, the content is 8 + 72 * count wide, so two
    // give 152 and three give 224. With none it is 15.
    for (const Case c : {Case{0, true, 60, 15}, Case{1, true, 60, 80}, Case{2, false, 100, 152}, Case{3, false, 100, 224}}) {
        SCOPED_TRACE(c.count);
        auto list = fnd::Value::array();
        for (int i = 0; i < c.count; ++i) list.append(fnd::Value::dict({{"id", i + 1}, {"name", "类"}}));
        const RecordList<TopicCategory> records(list);
        auto cell = MypageChoseCell::create();
        cell->setMypageChoseCellWithArray(records);
        auto strip = findById<ui::ScrollView>(cell, "me.categoryStrip");
        EXPECT_EQ(strip->isHidden(), c.hidden);
        EXPECT_DOUBLE_EQ(MypageChoseCell::setMypageChoseCellHeightWithArray(records), c.height);
        EXPECT_DOUBLE_EQ(strip->contentSize().width, c.contentWidth);
        auto chips = strip->subviews();
        ASSERT_EQ(chips.size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) EXPECT_DOUBLE_EQ(chips[i]->frame().x(), 13 + 72 * i);
    }
    // A list made from no value at all is measured like an empty one.
    EXPECT_DOUBLE_EQ(MypageChoseCell::setMypageChoseCellHeightWithArray(RecordList<TopicCategory>()), 60);
}

// Records the ids handed on, so a test can check both which entry was tapped and how often.
struct TapListener : MyZhongZarvCellDelegate {
    std::vector<int64_t> ids;
    void myZhongZarvCellDelegate(MyZhongZarvCell&, ui::ImageView&, const HookedItemEntry& entry) override {
        ids.push_back(entry.itemId());
    }
};

TEST_F(MeRowsTest, AHookedItemsRowShowsItsEntriesAndHandsOnTheTappedOne) {
    // The cell is put in a visible window so that simulated taps have a real view tree to go
    // through.
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto cell = MyZhongZarvCell::create();
    window->addSubview(cell);
    auto listener = std::make_shared<TapListener>();
    cell->setDelegate(listener);
    auto entries = [](std::initializer_list<int64_t> ids) {
        auto list = fnd::Value::array();
        for (auto id : ids)
            list.append(fnd::Value::dict({{"a", fnd::Value::dict({{"id", id}, {"name", "物" + std::to_string(id)}})}}));
        return RecordList<HookedItemEntry>(list);
    };
    // One entry fills the first of three places and hides the other two, and a tap on a hidden
    // place isn't delivered.
    cell->setUpMyZhongZarvWithArray(entries({4}));
    EXPECT_FALSE(cell->isHidden());
    EXPECT_TRUE(isShown(cell, "物4"));
    EXPECT_FALSE(cell->myView(0)->isHidden());
    EXPECT_TRUE(cell->myView(1)->isHidden());
    EXPECT_TRUE(cell->myView(2)->isHidden());
    EXPECT_FALSE(tap(cell->myImageView(1)));

    cell->setUpMyZhongZarvWithArray(entries({4, 5, 6}));
    ASSERT_TRUE(tap(cell->myImageView(1)));
    // The middle picture hands on the second entry. The list holds just 5, which also shows that
    // the earlier refused tap reported nothing.
    EXPECT_EQ(listener->ids, (std::vector<int64_t>{5}));

    // Without entries the whole row is hidden, not just its places. Its frame keeps its height,
    // which is measured next.
    cell->setUpMyZhongZarvWithArray(RecordList<HookedItemEntry>(fnd::Value::array()));
    EXPECT_TRUE(cell->isHidden());

    // The rows as they are laid out on the 375-point screen: the items row a little over 124
    // points (the page cuts it to 124), the empty-items and the certification pictures 222.65625.
    EXPECT_NEAR(cell->frame().height(), 124.22, 0.005);
    EXPECT_DOUBLE_EQ(MyZhongZarvViewCell::create()->frame().height(), 222.65625);
    auto certification = MyRenzhengViewCell::create();
    EXPECT_DOUBLE_EQ(certification->frame().height(), 222.65625);
    EXPECT_TRUE(onlyShown<ui::ImageView>(certification)->image());
    auto settings = MyShezhiCell::myShezhiCell();
    // The casts give the three views one common type, as the braced list needs. Label, icon and
    // chevron differ in height, so their vertical middles are compared, not their tops.
    for (auto v : {findViewByText(settings, "设置"), std::static_pointer_cast<ui::View>(findById<ui::ImageView>(settings, "me.settingsIcon")),
                   std::static_pointer_cast<ui::View>(findById<ui::ImageView>(settings, "me.settingsChevron"))})
        EXPECT_DOUBLE_EQ(v->frame().y() + v->frame().height() / 2, 34.5);
    cell->removeFromSuperview();
}

}  // namespace
}  // namespace zarv::test
