/*
 * Checks how text is measured, wrapped and truncated, how attribute runs split, and where labels,
 * text fields and text views paint. Expected sizes come from the font's own line height and from
 * CJK glyphs being one em wide, so the numbers can be worked out by hand. Painting goes to a
 * RecordingPainter, which keeps each draw call as a string; the tests match the start of those
 * strings or read rectangles back out of them through paintedBy(). The tests share no state and
 * build their own views.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "ui/AttributedText.h"
#include "ui/Label.h"
#include "ui/RecordingPainter.h"
#include "ui/TextField.h"
#include "ui/TextMeasurer.h"
#include "ui/TextView.h"

namespace {

using namespace ui;

class TextTest : public zarv::test::ZarvTest {};

TEST_F(TextTest, LabelMeasuresTheSameEveryTimeAndWrapsChineseTextByLines) {
    Font font = Font::systemFont(16);
    double line = font.lineHeight();
    // Expected heights below are multiples of this value, so it is first held to a plausible
    // range, above the point size and below one and a half times it.
    ASSERT_GT(line, 16);
    ASSERT_LT(line, 24);

    // CJK glyphs of this family are one em wide: 16 points each, 6 to a 100-point line.
    std::string text = "今天我们一起去看看新出的好东西吧大家一起来";  // 21 characters
    // Unlimited, 21 characters make lines of 6, 6, 6 and 3, so four lines. A numberOfLines of 0
    // sets no limit, and a limit of 5 adds no empty line.
    struct Case {
        int numberOfLines;
        int expectedLines;
    } cases[] = {{0, 4}, {1, 1}, {2, 2}, {5, 4}};
    for (auto& c : cases) {
        auto label = std::make_shared<Label>(Rect{0, 0, 100, 0});
        label->setFont(font);
        label->setNumberOfLines(c.numberOfLines);
        label->setLineBreakMode(LineBreakMode::CharWrap);
        label->setText(text);
        // The zero height stands for no limit: the first case still measures all four lines.
        Size first = label->sizeThatFits({100, 0});
        for (int run = 0; run < 3; ++run) EXPECT_EQ(label->sizeThatFits({100, 0}), first);
        // The label rounds its height up to a whole point. Subtracting 1e-9 keeps a product that
        // rounding error left just above an integer from gaining another point.
        EXPECT_DOUBLE_EQ(first.height, std::ceil(c.expectedLines * line - 1e-9)) << c.numberOfLines;
        EXPECT_LE(first.width, 100);
        // Six glyphs of 16 points fill 96 of the 100 points, and a seventh would need 112.
        EXPECT_GE(first.width, 96);
        label->sizeToFit();
        EXPECT_EQ(label->frame().size, first);
        // The fitted frame may be as narrow as 96 points and must still take six glyphs to a line;
        // any narrower and the text would wrap into more lines than were measured.
        EXPECT_EQ(label->displayedLineCount(), c.expectedLines);
    }

    // One short line is as wide as its glyphs.
    Size one = TextMeasurer::boundingSize("中文", font, {0, 0});
    EXPECT_DOUBLE_EQ(one.width, 32);
    // The measurer returns the exact line height; rounding up is the label's doing.
    EXPECT_DOUBLE_EQ(one.height, line);
    // The height limit drops the lines that do not fit.
    auto limited = TextMeasurer::measure(AttributedText(text), font, {100, line * 2.5});
    // A limit of 2.5 lines leaves room for two whole ones, while totalLines still counts what the
    // text would need without the limit.
    EXPECT_EQ(limited.lineCount, 2);
    EXPECT_EQ(limited.totalLines, 4);
}

TEST_F(TextTest, AttributedRunsCarryFontsLineSpacingAndStrikeThroughInUtf16Ranges) {
    AttributedText price("199元");
    price.addFont({0, 4}, Font::systemFont(20));
    price.addFont({3, 1}, Font::systemFont(11));
    price.addStrikethrough(price.wholeRange(), Color::gray());
    // The second font replaces the first on the last character, giving runs 0-2 and 3. The
    // strikethrough covers both and so splits nothing further.
    ASSERT_EQ(price.runs().size(), 2u);
    EXPECT_EQ(price.attributesAt(0).font->pointSize(), 20);
    EXPECT_EQ(price.attributesAt(3).font->pointSize(), 11);
    EXPECT_TRUE(price.attributesAt(3).strikethrough);

    // An emoji is two UTF-16 units: ranges after it count both.
    AttributedText mixed("a😀b");
    EXPECT_EQ(mixed.length(), 4);
    mixed.addColor({3, 1}, Color::red());
    EXPECT_EQ(mixed.attributesAt(3).color, Color::red());
    EXPECT_FALSE(mixed.attributesAt(0).color.has_value());
    // The two units of the emoji give way to two letters, so "b" stays at index 3 and must keep
    // its red.
    mixed.replaceCharacters({1, 2}, "xy");
    EXPECT_EQ(mixed.string(), "axyb");
    EXPECT_EQ(mixed.attributesAt(3).color, Color::red());

    // Setting the attributes replaces all of them.
    price.setAttributes(price.wholeRange(), TextAttributes::withFont(Font::systemFont(14)));
    // With equal attributes throughout, the former two runs count as one.
    ASSERT_EQ(price.runs().size(), 1u);
    EXPECT_FALSE(price.attributesAt(0).strikethrough);

    // Line spacing adds to every line gap of a wrapped text.
    Font font = Font::systemFont(16);
    AttributedText spaced("一二三四五六七八九十一二");
    Size plain = TextMeasurer::boundingSize(spaced, font, {100, 0});
    spaced.addLineSpacing(spaced.wholeRange(), 5);
    Size withSpacing = TextMeasurer::boundingSize(spaced, font, {100, 0});
    // Twelve glyphs at six to a line make two lines, hence one gap and 5 points more.
    EXPECT_NEAR(withSpacing.height - plain.height, 5, 0.01);
}

TEST_F(TextTest, LabelPaintsCentredTextAndTruncatesTails) {
    auto label = std::make_shared<Label>(Rect{0, 0, 200, 40});
    label->setFont(Font::systemFont(16));
    label->setText("你好");
    RecordingPainter painter;
    label->paint(painter);
    ASSERT_EQ(painter.calls().size(), 1u);
    double h = Font::systemFont(16).lineHeight();
    // The text rectangle keeps the label's full width; just its height shrinks to the line, with
    // the spare space split evenly above and below.
    EXPECT_EQ(label->textRect(), (Rect{0, (40 - h) / 2, 200, h}));
    // rfind with position 0 matches at the start or not at all, so this is a prefix test.
    EXPECT_EQ(painter.calls()[0].rfind("text \"你好\"", 0), 0u);

    Font font = Font::systemFont(16);
    EXPECT_EQ(TextMeasurer::truncatedTail("一二三四五六", font, 200), "一二三四五六");
    // Two glyphs take 32 of the 50 points. A third would reach 48 and leave 2 for the ellipsis.
    std::string cut = TextMeasurer::truncatedTail("一二三四五六", font, 50);
    EXPECT_LE(TextMeasurer::boundingSize(cut, font, {0, 0}).width, 50);
    // The ellipsis is three bytes in UTF-8, so the last three bytes are compared.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    EXPECT_EQ(cut.rfind("一二", 0), 0u);
}

TEST_F(TextTest, ALabelLowerThanItsLineShowsThatLineCentredAndWhole) {
    // A badge's 10-point number in a 10-point-high label, a bar's 15-point prompt in 15 points,
    // a wrapped text in a label lower than one line: each keeps its first line whole, centred on
    // the label, and draws it there.
    struct Case {
        std::string text;
        double fontSize, width, height;
        int lines;
    } cases[] = {{"5", 10, 17, 10, 1}, {"回帖:", 15, 200, 15, 1}, {"一二三四五六七八九十", 16, 50, 8, 0}};
    for (auto& c : cases) {
        auto label = std::make_shared<Label>(Rect{0, 0, c.width, c.height});
        label->setFont(Font::systemFont(c.fontSize));
        label->setNumberOfLines(c.lines);
        label->setText(c.text);
        const double line = label->font().lineHeight();
        // The case proves nothing unless the line is taller than the label.
        ASSERT_GT(line, c.height) << c.text;
        EXPECT_EQ(label->displayedLineCount(), 1) << c.text;
        Rect r = label->textRect();
        EXPECT_NEAR(r.height(), line, 0.01) << c.text;
        // Being taller than the label and centred on it, the line starts above the label's top, at
        // a negative y.
        EXPECT_NEAR(r.midY(), c.height / 2, 0.01) << c.text;
        RecordingPainter painter;
        label->paint(painter);
        ASSERT_EQ(painter.calls().size(), 1u) << c.text;
        // The painter receives the whole string even where one line of it shows, followed by the
        // same rectangle that textRect() reports.
        EXPECT_EQ(painter.calls()[0].rfind("text \"" + c.text + "\" " + RecordingPainter::describe(r), 0), 0u)
            << painter.calls()[0];
    }
}

// What a text field or view painted: where its text (or placeholder) went, and the caret's bar.
struct Painted {
    // Each stays empty if no matching call was recorded, which the tests assert against before
    // reading it.
    std::optional<Rect> text, caret;
};
Painted paintedBy(const View& view) {
    RecordingPainter painter;
    view.paint(painter);
    auto rectAfter = [](const std::string& rest) {
        std::istringstream in(rest);
        double x, y, w, h;
        in >> x >> y >> w >> h;
        return Rect{x, y, w, h};
    };
    Painted out;
    for (const auto& call : painter.calls()) {
        // The rectangle follows the closing quote. The search starts at 6, just past the opening
        // one, so the painted text must not contain a quote itself.
        if (call.rfind("text ", 0) == 0) out.text = rectAfter(call.substr(call.find('"', 6) + 1));
        // Backgrounds are filled rectangles too, so the caret is told apart by its colour. If
        // several calls match, the last one wins.
        if (call.rfind("fillRect ", 0) == 0 && call.find(RecordingPainter::describe(Caret::color())) != std::string::npos)
            out.caret = rectAfter(call.substr(9));
    }
    return out;
}

TEST_F(TextTest, PlaceholdersKeepOffABoxsEdgesAndTheCaretStandsBeforeThem) {
    struct Case {
        const char* name;
        std::function<void(TextField&)> style;
        double left, right;  // where the placeholder begins and ends
    };
    // A plain field uses its full width, while a background or border moves the text in by 7
    // points on both sides. A left view 10 points wide sets the left edge itself, and the right
    // side keeps its 7.
    const std::vector<Case> cases = {
        {"plain", [](TextField&) {}, 0, 200},
        {"grey box", [](TextField& f) { f.setBackgroundColor(Color::white(0.94)); f.setCornerRadius(4); }, 7, 193},
        {"bordered", [](TextField& f) { f.setBorderWidth(1); }, 7, 193},
        {"box with a left view", [](TextField& f) {
             f.setBackgroundColor(Color::white());
             f.setLeftView(std::make_shared<View>(Rect{0, 0, 10, 20}));
             f.setLeftViewMode(TextFieldViewMode::Always);
         }, 10, 193},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
        field->setPlaceholder("搜索");
        c.style(*field);
        ASSERT_TRUE(field->becomeFirstResponder());
        const Painted painted = paintedBy(*field);
        ASSERT_TRUE(painted.text && painted.caret);
        EXPECT_DOUBLE_EQ(painted.text->x(), c.left);
        EXPECT_DOUBLE_EQ(painted.text->maxX(), c.right);
        EXPECT_LE(painted.caret->maxX(), painted.text->x());
        // Typed text begins where the placeholder did; between characters the caret is centred.
        ASSERT_TRUE(field->insertText("你好"));
        const Painted typed = paintedBy(*field);
        EXPECT_DOUBLE_EQ(typed.text->x(), c.left);
        // caretRect() gives the insertion point; the painted bar straddles it instead of starting
        // there.
        EXPECT_DOUBLE_EQ(typed.caret->midX(), field->caretRect().x());
        field->resignFirstResponder();
    }

    // A text view's placeholder, and the start of a later line.
    auto view = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    view->setPlaceholder("写下你的评论…");
    ASSERT_TRUE(view->becomeFirstResponder());
    Painted painted = paintedBy(*view);
    ASSERT_TRUE(painted.text && painted.caret);
    EXPECT_DOUBLE_EQ(painted.text->x(), TextView::kLineFragmentPadding);
    EXPECT_LE(painted.caret->maxX(), painted.text->x());
    ASSERT_TRUE(view->insertText("第一行\n"));
    painted = paintedBy(*view);
    // The trailing newline puts the caret on an empty second line, so it must sit below the first
    // and back at the left padding.
    EXPECT_GT(painted.caret->y(), view->textContainerInset().top);
    EXPECT_LE(painted.caret->maxX(), TextView::kLineFragmentPadding);
    view->resignFirstResponder();
}

}  // namespace
