#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"
#include "ui/AttributedText.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/Transition.h"

namespace zarv {

// VOZedor's label sizing, price texts and small checks (class methods; VOZedor inherits them).
// Main thread only.
class VOZedorLabel {
public:
    // The house price style: red 237/78/23, numbers in the system font of 20, the unit in 11.
    static ui::Color priceColor();
    static ui::Font priceNumberFont();
    static ui::Font priceUnitFont();
    // List prices are struck through in grey 0.6.
    static ui::Color listPriceStrikeColor();

    // Label sizing.

    // Fits the label to the content within maxWidth: a string is measured with the font within
    // maxWidth by 9999, an attributed text with its own attributes within maxWidth by 99999. The
    // label (when given) shows the content on unlimited lines wrapped at any character, keeps its
    // origin and takes the measured size. Content of another kind (a number, nil) clears the
    // label's text and gives a zero size.
    static ui::Size ChangeUILab(const std::shared_ptr<ui::Label>& label, int32_t maxWidth, const ui::Font& font,
                                const fnd::Value& content);
    static ui::Size ChangeUILab(const std::shared_ptr<ui::Label>& label, int32_t maxWidth, const ui::Font& font,
                                const ui::AttributedText& content);

    // The bounding size of a string in the font within width by 99999; another kind gives zero.
    static ui::Size labSizeWithStr(const fnd::Value& content, const ui::Font& font, double width);
    // An attributed text first loses all its attributes for the font alone (the caller's text is
    // changed), then is measured within width by 99999.
    static ui::Size labSizeWithStr(ui::AttributedText& content, const ui::Font& font, double width);
    // The size of a label of the width, font, line spacing and line count (0: unlimited) fitted to
    // the text. A text that is not a string gives a zero size.
    static ui::Size labSizeWithStr(const fnd::Value& text, const ui::Font& font, int32_t width, int32_t lineSpacing,
                                   int32_t numberOfLines = 0);

    // Shows the placeholder of a text view before a change: hidden while the view holds two or
    // more characters; with none or one, shown only when `text` (the text about to be inserted)
    // is empty. Does nothing unless given a text view, a view and a string.
    static void textView(const ui::View* textView, ui::View* placeholder, const fnd::Value& text);

    // Prices.

    // The text with the number font and colour, its trailing unit (as many characters as
    // unitStrWithString leaves) with the unit font and colour. Missing colours are the price
    // colour; a text that is not a string gives an empty text.
    static ui::AttributedText priceGeneralStyleStr(const fnd::Value& text);
    static ui::AttributedText priceGeneralStyleStr(const fnd::Value& text, const ui::Font& numberFont,
                                                   std::optional<ui::Color> numberColor, const ui::Font& unitFont,
                                                   std::optional<ui::Color> unitColor);
    // The text without digits, points, signs, tildes, commas and spaces.
    static std::string unitStrWithString(std::string_view text);
    // A price in fen as yuan: "1.99元", whole yuan without decimals ("3元"). Exact for every value.
    static std::string yuanTextWithFen(int64_t fen);
    // Fills the list-price label from a goods record's "yprice" (fen when "type" is 1, else shown
    // as it is), struck through; hides it when there is no list price.
    static void configLabel(const std::shared_ptr<ui::Label>& label, const fnd::Value& dic);

    // Checks.

    // True when the text ends in a mainland mobile number (1, then 3/4/5/7/8, then nine digits).
    static bool haveMobileNumberWith(const fnd::Value& text);
    // The whole text is a plain e-mail address (top-level label of 2 to 4 letters).
    static bool validateEmail(const fnd::Value& text);
    // The whole text is an e-mail address by the wider pattern.
    static bool isValidateEmail(const fnd::Value& text);
    // The network type for display: "无网络", "2G", "3G", "4G", "WIFI", or "" while unknown.
    static std::string getNetWorkStates();
    // A layer transition of the duration; type 0…11 ("fade", "moveIn", "push", "reveal", "cube",
    // "suckEffect", "oglFlip", "rippleEffect", "pageCurl", "pageUnCurl", "cameraIrisHollowOpen",
    // "cameraIrisHollowClose") and subtype 0…3 ("fromLeft", "fromRight", "fromTop", "fromBottom");
    // other indexes give nothing.
    static std::optional<ui::Transition> getAnimationByType(int64_t type, int64_t subtype, double duration);
};

}  // namespace zarv
