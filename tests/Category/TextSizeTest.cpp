/*
 * Measures a text with and without a width limit and checks that the size helpers agree.
 */
#include "Category/TextSize.h"
#include "ZarvTest.h"

#include <cfloat>

namespace zarv::test {
namespace {

TEST(TextSizeTest, WrapsAtTheGivenWidthAndIgnoresHugeLimits) {
    const std::string text = "今天入手了一款耳机，音质非常不错，推荐给大家。";
    const ui::Font font = ui::Font::systemFont(15);
    ui::Size line = sizeWithFont(text, font, {FLT_MAX, FLT_MAX});
    EXPECT_GT(line.width, 100);
    EXPECT_NEAR(line.height, font.lineHeight(), 0.5);

    ui::Size wrapped = sizeWithFontByWidth(text, font, 100);
    EXPECT_LE(wrapped.width, 100);
    // More than two lines high, which proves wrapping.
    EXPECT_GT(wrapped.height, 2 * line.height);
    EXPECT_EQ(sizeWithText(text, font, {100, 999999}), wrapped);
    // The height limit of 40 does not restrict the width, so the text stays on one line.
    EXPECT_EQ(sizeWithFontByHeight(text, font, 40), line);
}

}  // namespace
}  // namespace zarv::test
