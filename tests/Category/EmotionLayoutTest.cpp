/*
 * Lays out text mixed with bracketed emotion codes and checks where each piece lands. The tests
 * pass a text and a width to the VOZedor functions, gather the returned container's labels and
 * pictures through Placed, and compare frames, texts and line tags, partly against widths from
 * textWidth. Text without codes comes back as a bare label, so that test casts the view itself.
 * tuwenhunpaiHeight must agree with the height of the same layout. The placeholder switch of
 * ui::Image is static, so the fixture turns it off again after a test.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "Category/VOZedor.h"
#include "Category/VOZedorEmotionHeight.h"
#include "ZarvTest.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextMeasurer.h"

namespace zarv::test {
namespace {

const ui::Font kFont = ui::Font::systemFont(15);

// Measures in a box 1000 wide, so a shorter text stays on one line and the result is its unwrapped
// width. It uses the font given to the layouts, otherwise the expected widths would not match.
double textWidth(const std::string& text) {
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::CharWrap;
    return ui::TextMeasurer::boundingSize(text, kFont, {1000, 2000}, options).width;
}

// What the layout placed: texts and pictures with their frames and line tags.
struct Placed {
    // Both vectors keep the order of the subviews, which the tests take as reading order:
    // labels[1] is expected to the right of labels[0].
    std::vector<std::shared_ptr<ui::Label>> labels;
    std::vector<std::shared_ptr<ui::ImageView>> pictures;
    // Looks at direct subviews only and skips views of other types. The container is dereferenced
    // unchecked, so it must not be null.
    explicit Placed(const std::shared_ptr<ui::View>& container) {
        for (auto& v : container->subviews()) {
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) labels.push_back(l);
            if (auto p = std::dynamic_pointer_cast<ui::ImageView>(v)) pictures.push_back(p);
        }
    }
    // Empty labels are kept as "", which the narrow-width test relies on.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& l : labels) out.push_back(l->text());
        return out;
    }
};

class EmotionLayoutTest : public ZarvTest {
protected:
    // Resets the switch that CoverPicturesTakeTheCoverName turns on. Doing it here covers a test
    // that an ASSERT ends early.
    void TearDown() override {
        ui::Image::setPlaceholdersForMissingNames(false);
        ZarvTest::TearDown();
    }
};

TEST_F(EmotionLayoutTest, CodesAreFoundByTheirPattern) {
    struct Case {
        fnd::Value text;
        bool has;
    };
    // A code needs something between ASCII brackets, and a space or an emoji there spoils it. An
    // extra "[" in front does no harm, because the match can start at the second bracket. Values
    // that are not strings hold no code.
    const Case cases[] = {{"今天[微笑]", true}, {"[ok]", true},     {"[OK1]", true},   {"[[哈哈]", true},
                          {"[]", false},        {"[a b]", false},   {"【微笑】", false}, {"[微笑", false},
                          {"[😀]", false},      {fnd::Value(5), false}, {fnd::Value(), false}};
    for (const auto& c : cases) EXPECT_EQ(VOZedor::haveBiaoQingWith(c.text), c.has) << c.text.toJSON();
    EXPECT_EQ(VOZedor::SinaEmojiDictionary().get("[微笑]").stringValue(), "emotion_01.png");
    // A lower bound, so codes can be added to the list without changing the test.
    EXPECT_GE(VOZedor::SinaEmojiDictionary().entries().size(), 30u);
}

TEST_F(EmotionLayoutTest, PlainTextIsOneLabelNoWiderThanTheWidth) {
    const std::string longText = "这是一段没有表情的长文字，会在给定的宽度里按字换行显示出来。";
    for (int32_t width : {80, 200, 1000}) {
        auto view = VOZedor::tuwenhunpai(longText, width, kFont);
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        ASSERT_TRUE(label) << width;
        EXPECT_EQ(label->text(), longText);
        EXPECT_EQ(label->frame().origin, (ui::Point{0, 0}));
        EXPECT_LE(label->frame().width(), width);
        EXPECT_EQ(label->numberOfLines(), 0);
        // A height above 25 means the text wrapped, which must happen exactly when the width is
        // smaller than the one-line width.
        EXPECT_EQ(label->frame().height() > 25, width < textWidth(longText)) << width;
    }
    // A number is shown as its text.
    auto number = std::dynamic_pointer_cast<ui::Label>(VOZedor::tuwenhunpai(fnd::Value(2016), 200, kFont));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), "2016");
}

TEST_F(EmotionLayoutTest, CodesBecomePicturesAndTextFlowsAroundThem) {
    // Only a known code: one picture at the origin.
    auto only = VOZedor::tuwenhunpai("[微笑]", 200, kFont);
    Placed one(only);
    ASSERT_EQ(one.pictures.size(), 1u);
    EXPECT_TRUE(one.labels.empty());
    EXPECT_EQ(one.pictures[0]->frame(), (ui::Rect{0, 0, 25, 25}));
    ASSERT_TRUE(one.pictures[0]->image());
    // The container shrinks to its content: 25 wide, not the 200 it was offered.
    EXPECT_EQ(only->frame(), (ui::Rect{0, 0, 25, 25}));

    // An unknown code is text; newlines do not break the line.
    Placed unknown(VOZedor::tuwenhunpai("好[不存在]的", 300, kFont));
    EXPECT_TRUE(unknown.pictures.empty());
    // The text is cut around anything shaped like a code, even one without a picture, hence three
    // labels instead of one.
    EXPECT_EQ(unknown.texts(), (std::vector<std::string>{"好", "[不存在]", "的"}));
    Placed lines(VOZedor::tuwenhunpai("第一行\n第二行[哈哈]", 300, kFont));
    // The newline separates two labels and is itself dropped. Both keep tag 0, so the line does
    // not advance.
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{"第一行", "第二行"}));
    for (auto& l : lines.labels) EXPECT_EQ(l->tag(), 0);
    EXPECT_EQ(lines.labels[0]->frame().y(), 7);
    // Labels start 7 below the top of their line, and the next piece follows after a gap of 2, cut
    // to a whole number: a label 45.4 wide puts its neighbour at 47.
    EXPECT_EQ(lines.labels[1]->frame().x(), std::trunc(lines.labels[0]->frame().width() + 2));

    // A picture that does not fit what is left starts the next line.
    const std::string lead = "今天天气";
    // Leaves 20 after the text and its gap, less than the 25 a picture needs. If the text measured
    // 60, the width would be 82 while the picture would have to reach 87.
    const int32_t width = static_cast<int32_t>(std::trunc(textWidth(lead) + 2)) + 20;
    auto wrapped = VOZedor::tuwenhunpai(lead + "[点赞]", width, kFont);
    Placed two(wrapped);
    ASSERT_EQ(two.pictures.size(), 1u);
    EXPECT_EQ(two.pictures[0]->frame().origin, (ui::Point{0, 25}));
    EXPECT_EQ(two.pictures[0]->tag(), 1);
    EXPECT_EQ(wrapped->frame().height(), 50);
    // The widest line decides the width, and the gap after its last piece is not counted.
    EXPECT_EQ(wrapped->frame().width(), std::trunc(textWidth(lead)));
}

TEST_F(EmotionLayoutTest, TheChatKeyboardsCodesAreDrawnWithTheirKeysPictures) {
    // Codes of the chat's emoji keys that the list file does not name, one with no key at all.
    for (auto [code, picture] : {std::pair{"[路过]", "11.png"}, {"[奥特曼]", "69.png"}, {"[震到]", "88.png"}}) {
        Placed placed(VOZedor::tuwenhunpai(std::string("看") + code, 300, kFont));
        ASSERT_EQ(placed.pictures.size(), 1u) << code;
        // Compares with the image found under the expected file name, so the choice of picture is
        // tested and not its pixels.
        EXPECT_EQ(placed.pictures[0]->image(), ui::Image::named(picture)) << code;
    }
    // A code the list file names keeps its own picture.
    Placed listed(VOZedor::tuwenhunpai("[微笑]", 300, kFont));
    ASSERT_EQ(listed.pictures.size(), 1u);
    EXPECT_EQ(listed.pictures[0]->image(), ui::Image::named("emotion_01.png"));
}

TEST_F(EmotionLayoutTest, LongTextFillsLinesWithinTheWidth) {
    const std::string text = "[微笑]周末去了一家新开的咖啡店，环境很好，手冲也不错[点赞]推荐给大家，价格也还算合理[哈哈]";
    for (int32_t width : {245, 120, 60}) {
        SCOPED_TRACE(width);
        auto view = VOZedor::tuwenhunpai(text, width, kFont);
        Placed placed(view);
        EXPECT_EQ(placed.pictures.size(), 3u);
        std::string joined;
        int64_t lastLine = 0;
        for (auto& v : view->subviews()) {
            // Half a point of tolerance, since label widths can be fractional.
            EXPECT_LE(v->frame().maxX(), width + 0.5);
            EXPECT_EQ(v->frame().y(), 25.0 * static_cast<double>(v->tag()) + (std::dynamic_pointer_cast<ui::Label>(v) ? 7 : 0));
            lastLine = std::max(lastLine, v->tag());
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) joined += l->text();
        }
        // The labels joined in order must give the source text without its three codes, so no
        // character is lost or repeated where a line is cut.
        EXPECT_EQ(joined, "周末去了一家新开的咖啡店，环境很好，手冲也不错推荐给大家，价格也还算合理");
        // Tags start at 0, so a last tag of 3 means four lines and a height of 100.
        EXPECT_EQ(view->frame().height(), 25.0 * static_cast<double>(lastLine + 1));
        EXPECT_LE(view->frame().width(), width);
        EXPECT_GT(lastLine, 0);
    }
}

TEST_F(EmotionLayoutTest, ANarrowerWidthThanOneCharacterStillEndsWithOneCharacterALine) {
    auto view = VOZedor::tuwenhunpai("测试[微笑]文字", 5, kFont);
    Placed placed(view);
    // After the picture nothing fits: the text closes that line with an empty label and goes on.
    EXPECT_EQ(placed.texts(), (std::vector<std::string>{"测", "试", "", "文", "字"}));
    // One character or one picture a line.
    std::vector<int64_t> tags;
    for (auto& v : view->subviews()) tags.push_back(v->tag());
    EXPECT_EQ(tags, (std::vector<int64_t>{0, 1, 2, 2, 3, 4}));
    EXPECT_EQ(view->frame().height(), 125);

    // A character outside the basic plane is never cut in two.
    Placed emoji(VOZedor::tuwenhunpai("😀测[微笑]", 5, kFont));
    EXPECT_EQ(emoji.texts(), (std::vector<std::string>{"😀", "测"}));
}

// A row's height is read without making the views: it is the laid-out view's height for plain
// text, codes known and unknown, line breaks, long and narrow lines, numbers and nothing.
TEST_F(EmotionLayoutTest, TheHeightAloneIsTheLaidOutViewsHeight) {
    const std::vector<fnd::Value> contents = {
        fnd::Value("好的"),
        fnd::Value("[微笑]周末去了一家新开的咖啡店，环境很好，手冲也不错[点赞]推荐给大家，价格也还算合理[哈哈]"),
        fnd::Value("好[不存在]的\n第二行[哈哈]\n"),
        fnd::Value("Zarv noise cancelling 耳机 [鼓掌][爱心][害羞] 什么时候补货？谢谢"),
        fnd::Value("😀测[微笑]文字"),
        fnd::Value(2016),
        fnd::Value(),
        fnd::Value(""),
    };
    for (const auto& content : contents) {
        for (int32_t width : {245, 120, 5}) {
            SCOPED_TRACE(content.toJSON() + " at " + std::to_string(width));
            // Content with nothing to lay out must still give a view, because its frame is read
            // here. Width 5 covers the case where not even one character fits.
            EXPECT_EQ(tuwenhunpaiHeight(content, width, kFont),
                      VOZedor::tuwenhunpai(content, width, kFont)->frame().height());
        }
    }
}

TEST_F(EmotionLayoutTest, PrefixLeadsTheFirstLine) {
    const ui::Font bold = ui::Font::boldSystemFont(14);
    auto alone = VOZedor::tuwenhunpaiWhitStr1("小林：", ui::Color::red(), bold, "", 200, kFont, std::nullopt);
    Placed placed(alone);
    ASSERT_EQ(placed.labels.size(), 1u);
    EXPECT_EQ(placed.labels[0]->text(), "小林：");
    EXPECT_EQ(placed.labels[0]->textColor(), ui::Color::red());
    EXPECT_EQ(placed.labels[0]->frame().origin, (ui::Point{0, 7}));
    EXPECT_EQ(alone->frame().height(), 25);
    // With an empty body the prefix alone sets the size, without the gap of 2.
    EXPECT_EQ(alone->frame().width(), std::trunc(placed.labels[0]->frame().width()));

    auto led = VOZedor::tuwenhunpaiWhitStr1("小林：", ui::Color::red(), bold, "你好[微笑]", 200, kFont, ui::Color::white());
    Placed both(led);
    ASSERT_EQ(both.labels.size(), 2u);
    EXPECT_EQ(both.labels[1]->frame().x(), std::trunc(both.labels[0]->frame().width() + 2));
    // The body takes the colour passed last, while the prefix keeps its own.
    EXPECT_EQ(both.labels[1]->textColor(), ui::Color::white());
}

TEST_F(EmotionLayoutTest, CoverPicturesTakeTheCoverName) {
    struct Case {
        std::string name;
        bool cover;
        std::string shown;
    };
    // The suffix goes before ".png", or at the end of a name that lacks it. A bare ".png" still
    // works and gives "_cover.png".
    for (const Case& c : {Case{"emotion_01.png", true, "emotion_01_cover.png"}, Case{"emotion_01.png", false, "emotion_01.png"},
                          Case{"ab", true, "ab_cover"}, Case{".png", true, "_cover.png"}})
        EXPECT_EQ(VOZedor::coverName(c.name, c.cover), c.shown) << c.name;
    // With placeholders on, a name without a picture still yields an image, so the requested name
    // can be read back below.
    ui::Image::setPlaceholdersForMissingNames(true);
    Placed placed(VOZedor::tuwenhunpaiWhitStr1(fnd::Value(), std::nullopt, kFont, "[哈哈]", 200, kFont, std::nullopt, true));
    ASSERT_EQ(placed.pictures.size(), 1u);
    ASSERT_TRUE(placed.pictures[0]->image());
    EXPECT_EQ(placed.pictures[0]->image()->name(), "emotion_02_cover.png");
}

}  // namespace
}  // namespace zarv::test
