/*
 * Checks the helpers that turn loosely typed values into label texts, sizes, styles and yes-or-no
 * answers, mostly through tables of input and expected result. Price, phone, e-mail and
 * picture-address cases feed values of wrong kinds as well as strings, since callers pass server
 * data straight in. The size tests run one long text through several measuring routes and compare
 * the answers with each other, and one pins an exact size. Network state and notification settings
 * live in shared objects, which the last tests drive directly.
 */
#include "Category/CalculateHeightLabel.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorSystem.h"
#include "ZarvTest.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/TextMeasurer.h"
#include "ui/TextView.h"

namespace zarv::test {
namespace {

class VOZedorLabelTest : public ZarvTest {
protected:
    // The network test overwrites the status of the shared object; without this reset the next
    // test would inherit it.
    void TearDown() override {
        net::Reachability::resetSharedForTesting();
        ZarvTest::TearDown();
    }
};

// Long enough to need more than two lines at 15 points in a width of 150, which the size tests
// rely on.
const std::string kLongText = "今天入手了一款耳机，音质非常不错，低频下潜很深，推荐给大家。";

TEST_F(VOZedorLabelTest, ListPriceFromIntegerFen) {
    struct Case {
        fnd::Value yprice;
        fnd::Value type;
        const char* shown;
    };
    // Type 1 divides by 100 and drops the decimals when they are zero: 300 gives 3, 101 gives
    // 1.01, 10 gives 0.10. The sign must survive a zero whole part, as in -5 giving -0.05. The
    // long values rule out floating point: 9007199254740993 is 2^53 + 1, which a double cannot
    // hold. The smallest int64 has no positive counterpart, so plain negation would overflow. The
    // type may also arrive as the string "1".
    const Case cases[] = {
        {"199", 1, "1.99元"},
        {"300", 1, "3元"},
        {"100", 1, "1元"},
        {"101", 1, "1.01元"},
        {"99", 1, "0.99元"},
        {"1", 1, "0.01元"},
        {"10", 1, "0.10元"},
        {"0", 1, "0元"},
        {"-199", 1, "-1.99元"},
        {"-5", 1, "-0.05元"},
        {"-300", 1, "-3元"},
        {"9223372036854775807", 1, "92233720368547758.07元"},
        {"-9223372036854775808", 1, "-92233720368547758.08元"},
        {"1234567890123456789", "1", "12345678901234567.89元"},
        // A number from the server reads as its decimal text.
        {199, 1, "1.99元"},
        {int64_t{900719925474099301}, 1, "9007199254740993.01元"},
        // Other types show the value as it is.
        {"99", 0, "99"},
        {"99", {}, "99"},
        {"1,299~1,599", 2, "1,299~1,599"},
        {250, 0, "250"},
    };
    for (const auto& c : cases) {
        auto label = std::make_shared<ui::Label>();
        // Starting hidden proves that configLabel shows the label itself, as it must when a reused
        // label was hidden earlier.
        label->setHidden(true);
        auto goods = fnd::Value::dict({{"yprice", c.yprice}});
        // A nil type leaves the key out altogether, which must behave like type 0.
        if (!c.type.isNil()) goods.set("type", c.type);
        VOZedor::configLabel(label, goods);
        EXPECT_FALSE(label->isHidden()) << c.shown;
        ui::AttributedText text = label->attributedText();
        EXPECT_EQ(text.string(), c.shown);
        auto struck = text.attributesAt(0);
        EXPECT_TRUE(struck.strikethrough) << c.shown;
        EXPECT_EQ(struck.strikethroughColor, ui::Color::white(0.6));
        // Looking at both the first and the last character shows that the line runs through the
        // unit too.
        EXPECT_TRUE(text.attributesAt(text.length() - 1).strikethrough) << c.shown;
    }

    // An empty string, nil, null and an array all count as no price. The label is hidden and its
    // old text cleared, so nothing stale can reappear when it is shown again.
    for (const fnd::Value& none : {fnd::Value("") , fnd::Value(), fnd::Value::null(), fnd::Value::array({1})}) {
        auto label = std::make_shared<ui::Label>();
        label->setText("old");
        VOZedor::configLabel(label, fnd::Value::dict({{"yprice", none}, {"type", 1}}));
        EXPECT_TRUE(label->isHidden());
        EXPECT_EQ(label->text(), "");
    }
    VOZedor::configLabel(nullptr, fnd::Value::dict({{"yprice", "1"}}));  // no label: nothing to do
}

TEST_F(VOZedorLabelTest, UnitAndPriceStyle) {
    struct Case {
        const char* text;
        const char* unit;
    };
    // The unit is what remains once digits, spaces and the signs + - ~ , . are taken out.
    // Remaining pieces are joined, so "约3.5万元起" gives "约万元起" although a number stood between them.
    for (auto c : {Case{"1,299~1,599元", "元"}, Case{"199元", "元"}, Case{"¥ 12.50", "¥"}, Case{"+-~, .0123456789", ""},
                   Case{"约3.5万元起", "约万元起"}})
        EXPECT_EQ(VOZedor::unitStrWithString(c.text), c.unit) << c.text;

    ui::AttributedText price = VOZedor::priceGeneralStyleStr("199元");
    // The split comes from the unit's length: four characters less one for the unit give the
    // ranges {0, 3} and {3, 1}.
    ASSERT_EQ(price.runs().size(), 2u);
    EXPECT_EQ(price.runs()[0].range, (ui::TextRange{0, 3}));
    EXPECT_EQ(price.runs()[0].attributes.font, ui::Font::systemFont(20));
    EXPECT_EQ(price.runs()[0].attributes.color, ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    EXPECT_EQ(price.runs()[1].range, (ui::TextRange{3, 1}));
    EXPECT_EQ(price.runs()[1].attributes.font, ui::Font::systemFont(11));
    EXPECT_EQ(price.runs()[1].attributes.color, VOZedor::priceColor());

    // The unit is taken to trail the number: with the unit in front the last digit takes its style.
    ui::AttributedText front = VOZedor::priceGeneralStyleStr("¥199");
    EXPECT_EQ(front.attributesAt(0).font, ui::Font::systemFont(20));
    EXPECT_EQ(front.attributesAt(3).font, ui::Font::systemFont(11));

    // A missing unit colour falls back to priceColor() even when the number has a colour of its
    // own.
    ui::AttributedText custom = VOZedor::priceGeneralStyleStr("12元", ui::Font::boldSystemFont(16), ui::Color::black(),
                                                                   ui::Font::systemFont(10), std::nullopt);
    EXPECT_EQ(custom.attributesAt(0).color, ui::Color::black());
    EXPECT_EQ(custom.attributesAt(0).font, ui::Font::boldSystemFont(16));
    EXPECT_EQ(custom.attributesAt(2).color, VOZedor::priceColor());
    // Without a unit there is no second range, so the whole text stays one run.
    EXPECT_EQ(VOZedor::priceGeneralStyleStr("100").runs().size(), 1u);
    EXPECT_TRUE(VOZedor::priceGeneralStyleStr(fnd::Value()).empty());
}

TEST_F(VOZedorLabelTest, MobileNumberAtTheEndOfTheText) {
    struct Case {
        fnd::Value text;
        bool yes;
    };
    // The number has to close the text: words may come before it, but one trailing space fails.
    // The second digit may be 3, 4, 5, 7 or 8. "1,123456789" also has eleven characters and makes
    // sure that a comma is not taken for an accepted second digit. The integer fails because only
    // text is examined.
    const Case cases[] = {
        {"13812345678", true},     {"联系电话13812345678", true}, {"14012345678", true},
        {"15012345678", true},     {"17012345678", true},         {"18012345678", true},
        {"13812345678 ", false},   {"1381234567", false},         {"12812345678", false},
        {"16012345678", false},    {"19012345678", false},        {"1,123456789", false},
        {"电话1,123456789", false}, {"", false},                   {fnd::Value(), false},
        {int64_t{13812345678}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VOZedor::haveMobileNumberWith(c.text), c.yes) << c.text.toJSON();
}

TEST_F(VOZedorLabelTest, EmailChecks) {
    struct Case {
        const char* text;
        bool plain, wider;
    };
    // Neither check contains the other. The second accepts an apostrophe and last labels of one or
    // five letters, which the first refuses; the first lets through a double dot and a label
    // starting with a hyphen, which the second refuses. Both match the whole text, so a leading
    // space fails.
    const Case cases[] = {
        {"a.b@example.com", true, true},
        {"x_y%z+1@mail.qq.cn", true, true},
        {"a@b.c", false, true},  // one-letter top-level label
        {"x@y.abcd", true, true},
        {"x@y.abcde", false, true},  // last label of five letters
        {"o'brien@example.co.uk", false, true},
        {"no-at.example.com", false, false},
        {" a@b.cn", false, false},
        {"a@b", false, false},
        {"a..b@example.com", true, false},
        {"a@-b.com", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VOZedor::validateEmail(c.text), c.plain) << c.text;
        EXPECT_EQ(VOZedor::isValidateEmail(c.text), c.wider) << c.text;
    }
    EXPECT_FALSE(VOZedor::validateEmail(fnd::Value()));
    EXPECT_FALSE(VOZedor::isValidateEmail(fnd::Value(5)));
}

TEST_F(VOZedorLabelTest, ChangeUILabFitsTheLabelOrClearsIt) {
    const ui::Font font = ui::Font::systemFont(14);
    auto label = std::make_shared<ui::Label>(ui::Rect{10, 20, 50, 50});
    label->setText("old");
    // A number is neither a string nor an attributed text: the size is zero and the old text is
    // wiped.
    EXPECT_EQ(VOZedor::ChangeUILab(label, 200, font, fnd::Value(42)), (ui::Size{0, 0}));
    EXPECT_EQ(label->text(), "");

    // Without a label the call merely measures, which gives a reference for the fitted label
    // below.
    ui::Size measured = VOZedor::ChangeUILab(nullptr, 200, font, kLongText);
    ui::Size fitted = VOZedor::ChangeUILab(label, 200, font, kLongText);
    EXPECT_EQ(fitted, measured);
    // Fitting replaces the size and keeps the origin, so a label stays where the layout put it.
    EXPECT_EQ(label->frame(), (ui::Rect{{10, 20}, measured}));
    EXPECT_EQ(label->text(), kLongText);
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::CharWrap);
    EXPECT_EQ(label->font(), font);
    EXPECT_LE(measured.width, 200);
    EXPECT_GT(VOZedor::ChangeUILab(nullptr, 100, font, kLongText).height, measured.height);

    ui::AttributedText rich(kLongText, ui::TextAttributes::withFont(ui::Font::systemFont(20)));
    ui::Size richSize = VOZedor::ChangeUILab(label, 200, font, rich);
    EXPECT_GT(richSize.height, measured.height);  // measured with its own, larger font
    EXPECT_TRUE(label->hasAttributedText());
    EXPECT_EQ(label->frame().origin, (ui::Point{10, 20}));
}

TEST_F(VOZedorLabelTest, LabSizeOfStringsAndAttributedTexts) {
    const ui::Font font = ui::Font::systemFont(15);
    ui::Size plain = VOZedor::labSizeWithStr(kLongText, font, 150.0);
    EXPECT_LE(plain.width, 150);
    EXPECT_GT(plain.height, 2 * font.lineHeight());
    EXPECT_EQ(VOZedor::labSizeWithStr(fnd::Value(3), font, 150.0), (ui::Size{0, 0}));

    // Two fonts before; only the given font afterwards, and the size of the plain text.
    ui::AttributedText mixed(kLongText, ui::TextAttributes::withFont(ui::Font::systemFont(30)));
    mixed.addFont({0, 4}, ui::Font::boldSystemFont(9));
    mixed.addColor({0, 4}, ui::Color::red());
    ui::Size size = VOZedor::labSizeWithStr(mixed, font, 150.0);
    // The call rewrites the caller's attributed text: font and colour runs are replaced by one run
    // with the given font. Pass a copy if the styling is still needed afterwards.
    ASSERT_EQ(mixed.runs().size(), 1u);
    EXPECT_EQ(mixed.runs()[0].attributes, ui::TextAttributes::withFont(font));
    EXPECT_EQ(size, plain);
}

TEST_F(VOZedorLabelTest, LabelFittedWithLineSpacingAndLineCount) {
    const ui::Font font = ui::Font::systemFont(15);
    // The fourth argument is the line spacing and the fifth the line limit, where 0 or leaving it
    // out means no limit.
    EXPECT_EQ(VOZedor::labSizeWithStr(fnd::Value(), font, 150, 5, 0), (ui::Size{0, 0}));

    ui::Size one = VOZedor::labSizeWithStr(kLongText, font, 150, 0, 1);
    // Heights are rounded up to whole points. The tiny subtraction keeps a sum such as
    // 18.0000000001 from becoming 19.
    EXPECT_EQ(one.height, std::ceil(ui::TextMeasurer::lineHeight(font) - 1e-9));
    EXPECT_LE(one.width, 150);
    ui::Size all = VOZedor::labSizeWithStr(kLongText, font, 150, 0);
    ui::Size spaced = VOZedor::labSizeWithStr(kLongText, font, 150, 6);
    ui::Size two = VOZedor::labSizeWithStr(kLongText, font, 150, 0, 2);
    EXPECT_LT(one.height, two.height);
    EXPECT_LT(two.height, all.height);
    EXPECT_LT(all.height, spaced.height);
    // Measured by pango with a fixed font: the same numbers on every run.
    EXPECT_EQ(all, (ui::Size{150, 53}));

    // The shared measuring label gives the same answers and keeps its origin.
    auto shared = CalculateHeightLabel::sharedInstance();
    EXPECT_EQ(shared, CalculateHeightLabel::sharedInstance());
    shared->setFrame({5, 6, 10, 10});
    // Calls with different spacing and line limits follow each other on one instance, so settings
    // left by the first would show up in the second.
    EXPECT_EQ(shared->labSizeWithStr(kLongText, font, 150, 6, 0), spaced);
    EXPECT_EQ(shared->labSizeWithStr(kLongText, font, 150, 0, 1), one);
    EXPECT_EQ(shared->frame().origin, (ui::Point{5, 6}));
    EXPECT_EQ(shared->labSizeWithStr(fnd::Value(), font, 150, 0, 1), (ui::Size{0, 0}));
}

TEST_F(VOZedorLabelTest, PlaceholderFollowsTheTextAboutToChange) {
    struct Case {
        const char* current;
        const char* replacement;
        bool hidden;
    };
    // The answer depends on the text after the edit. A non-empty replacement hides the
    // placeholder; an empty one is a deletion, which shows it when at most one character was
    // there. "好" is three bytes in UTF-8 but one character, so a byte count would give the wrong
    // answer.
    const Case cases[] = {
        {"", "a", true}, {"", "", false}, {"a", "", false}, {"a", "b", true},
        {"ab", "", true}, {"好", "", false}, {"好的", "", true},
    };
    for (auto c : cases) {
        auto textView = std::make_shared<ui::TextView>();
        textView->setText(c.current);
        auto placeholder = std::make_shared<ui::Label>();
        // The opposite state is set first, so a call that did nothing would fail in every row.
        placeholder->setHidden(!c.hidden);
        VOZedor::textView(textView.get(), placeholder.get(), c.replacement);
        EXPECT_EQ(placeholder->isHidden(), c.hidden) << c.current << " + " << c.replacement;
    }

    auto placeholder = std::make_shared<ui::Label>();
    ui::View notATextView;
    // A view of another class, a replacement that is not text and a missing view each leave the
    // placeholder alone; "a" in a real text view would have hidden it.
    VOZedor::textView(&notATextView, placeholder.get(), "a");
    auto textView = std::make_shared<ui::TextView>();
    VOZedor::textView(textView.get(), placeholder.get(), fnd::Value(1));
    VOZedor::textView(nullptr, placeholder.get(), "a");
    EXPECT_FALSE(placeholder->isHidden());
}

TEST_F(VOZedorLabelTest, TransitionsByIndex) {
    auto first = VOZedor::getAnimationByType(0, 0, 0.3);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (ui::Transition{"fade", "fromLeft", 0.3}));
    auto last = VOZedor::getAnimationByType(11, 3, 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, (ui::Transition{"cameraIrisHollowClose", "fromBottom", 1}));
    EXPECT_EQ(VOZedor::getAnimationByType(8, 2, 1)->type, "pageCurl");
    // Valid types run from 0 to 11 and subtypes from 0 to 3. One step outside either range gives
    // no transition instead of a default.
    for (auto [type, subtype] : {std::pair{12, 0}, {-1, 0}, {0, 4}, {0, -1}})
        EXPECT_FALSE(VOZedor::getAnimationByType(type, subtype, 1)) << type << "/" << subtype;
}

TEST_F(VOZedorLabelTest, NetworkTypeAndNotificationPermission) {
    struct Case {
        net::Reachability::Status status;
        const char* shown;
    };
    for (auto c : {Case{net::Reachability::NotReachable, "无网络"}, Case{net::Reachability::ReachableViaWWAN, "4G"},
                   Case{net::Reachability::ReachableViaWiFi, "WIFI"}, Case{net::Reachability::Unknown, ""}}) {
        net::Reachability::shared()->setStatusForTesting(c.status);
        EXPECT_EQ(VOZedor::getNetWorkStates(), c.shown);
    }

    auto& app = ui::Application::shared();
    uint32_t granted = ui::UserNotificationTypeNone;
    // The hook stands in for the user's choice. It captures granted by reference, so a later
    // assignment changes what the next registration is given.
    app.setUserNotificationSettingsHook([&](const ui::UserNotificationSettings&) {
        return ui::UserNotificationSettings{granted, {}};
    });
    app.registerUserNotificationSettings({ui::UserNotificationTypeAlert | ui::UserNotificationTypeBadge, {}});
    // The result of a registration is read after the loop has run dry, not straight after the
    // call.
    runUntilIdle();
    EXPECT_FALSE(VOZedorSystem::isAllowedNotification());  // every type turned off
    granted = ui::UserNotificationTypeBadge;
    app.registerUserNotificationSettings({ui::UserNotificationTypeBadge, {}});
    runUntilIdle();
    EXPECT_TRUE(VOZedorSystem::isAllowedNotification());
}

TEST_F(VOZedorLabelTest, LevelPictureHeights) {
    struct Case {
        fnd::Value address;
        double height;
    };
    // The height is read from the two characters before ".png", and 15 serves as both floor and
    // default: "08" gives 15, "30" gives 30, and "/a" is no number. "15.pn" is one character short
    // of two digits plus that ending.
    const Case cases[] = {
        {"http://img.example.com/level/lv08.png", 15}, {"http://img.example.com/level/lv30.png", 30},
        {"http://img.example.com/level/lv15.png", 15}, {"http://img.example.com/level/99.png", 99},
        {"http://img.example.com/level/a.png", 15},    {"http://img.example.com/level/", 15},
        {"15.pn", 15},                                 {"", 15},
        {fnd::Value(), 15},
    };
    for (const auto& c : cases) EXPECT_EQ(VOZedor::levelPicHeightWithPicURL(c.address), c.height) << c.address.toJSON();
}

}  // namespace
}  // namespace zarv::test
