/*
 * Measures and fits label text, builds styled price texts and answers small checks on text and
 * network state. The sizing methods either just compute a size or also apply it to a label through
 * one shared fitting step. Price styling strips the number characters to learn how long the unit
 * is, and the list-price label goes through the fen conversion when its record asks for it. Apart
 * from compiled patterns and name tables, nothing is kept between calls.
 */
#include "Category/VOZedorLabel.h"

#include <array>

#include "Category/CalculateHeightLabel.h"
#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "foundation/Regex.h"
#include "net/Reachability.h"
#include "ui/TextMeasurer.h"
#include "ui/TextView.h"
#include "foundation/Utf16.h"

namespace zarv {

namespace {

// Both limits only need to be taller than real content: the width then decides the wrapping and
// the height comes out of the measurement.
constexpr double kStringHeightLimit = 9999;
constexpr double kHeightLimit = 99999;

// Shared last step of both ChangeUILab forms, which set the content first. Without a label the
// measured size passes straight through.
ui::Size fitLabel(const std::shared_ptr<ui::Label>& label, const ui::Font& font, ui::Size measured) {
    if (!label) return measured;
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::CharWrap);
    label->setFont(font);
    ui::Rect frame = label->frame();
    label->setFrame({frame.origin, measured});
    // The size is read back from the label, so the caller gets what the label really holds after
    // setFrame.
    return label->frame().size;
}

}  // namespace

ui::Color VOZedorLabel::priceColor() { return rgb(237, 78, 23); }
ui::Font VOZedorLabel::priceNumberFont() { return ui::Font::systemFont(20); }
ui::Font VOZedorLabel::priceUnitFont() { return ui::Font::systemFont(11); }
ui::Color VOZedorLabel::listPriceStrikeColor() { return ui::Color::white(0.6); }

// Label sizing.

ui::Size VOZedorLabel::ChangeUILab(const std::shared_ptr<ui::Label>& label, int32_t maxWidth, const ui::Font& font,
                                   const fnd::Value& content) {
    // Clearing the text matters for a label that is used again: otherwise it would keep showing
    // its former content. Its frame is left as it was.
    if (!content.isString()) {
        if (label) label->setText("");
        return {0, 0};
    }
    const std::string& text = content.stringValue();
    ui::Size measured = ui::TextMeasurer::boundingSize(text, font, {static_cast<double>(maxWidth), kStringHeightLimit});
    if (label) {
        label->setText(text);
        return fitLabel(label, font, measured);
    }
    return measured;
}

ui::Size VOZedorLabel::ChangeUILab(const std::shared_ptr<ui::Label>& label, int32_t maxWidth, const ui::Font& font,
                                   const ui::AttributedText& content) {
    ui::Size measured =
        ui::TextMeasurer::boundingSize(content, font, {static_cast<double>(maxWidth), kHeightLimit});
    if (label) {
        label->setAttributedText(content);
        return fitLabel(label, font, measured);
    }
    return measured;
}

ui::Size VOZedorLabel::labSizeWithStr(const fnd::Value& content, const ui::Font& font, double width) {
    if (!content.isString()) return {0, 0};
    return ui::TextMeasurer::boundingSize(content.stringValue(), font, {width, kHeightLimit});
}

ui::Size VOZedorLabel::labSizeWithStr(ui::AttributedText& content, const ui::Font& font, double width) {
    content.setAttributes(content.wholeRange(), ui::TextAttributes::withFont(font));
    return ui::TextMeasurer::boundingSize(content, font, {width, kHeightLimit});
}

// Lets a real label do the layout instead of the text measurer, because a line count can then cap
// the height.
ui::Size VOZedorLabel::labSizeWithStr(const fnd::Value& text, const ui::Font& font, int32_t width,
                                      int32_t lineSpacing, int32_t numberOfLines) {
    if (!text.isString()) return {0, 0};
    // The width given here is the wrapping width for sizeToFit; the zero height is only a start
    // value that the fitting replaces.
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, static_cast<double>(width), 0});
    label->setFont(font);
    label->setNumberOfLines(numberOfLines);
    ui::AttributedText attributed(text.stringValue());
    // Line spacing is an attribute of the text, not of the label, so the string has to be wrapped
    // in an attributed text first.
    attributed.addLineSpacing(attributed.wholeRange(), lineSpacing);
    label->setAttributedText(attributed);
    label->sizeToFit();
    return label->frame().size;
}

void VOZedorLabel::textView(const ui::View* textView, ui::View* placeholder, const fnd::Value& text) {
    // The cast gives null both for a null pointer and for a view of another class, so one test
    // below covers the two.
    auto* view = dynamic_cast<const ui::TextView*>(textView);
    if (!view || !placeholder || !text.isString()) return;
    // The view still holds its text from before the change. With "a" in it and an empty insertion,
    // as when deleting, the placeholder shows; with "a" and an inserted "b" it hides.
    if (fnd::Utf16::length(view->text()) >= 2) placeholder->setHidden(true);
    else placeholder->setHidden(!text.stringValue().empty());
}

// Prices.

ui::AttributedText VOZedorLabel::priceGeneralStyleStr(const fnd::Value& text) {
    return priceGeneralStyleStr(text, priceNumberFont(), priceColor(), priceUnitFont(), priceColor());
}

ui::AttributedText VOZedorLabel::priceGeneralStyleStr(const fnd::Value& text, const ui::Font& numberFont,
                                                      std::optional<ui::Color> numberColor, const ui::Font& unitFont,
                                                      std::optional<ui::Color> unitColor) {
    if (!text.isString()) return {};
    ui::AttributedText styled(text.stringValue());
    // The unit is counted here, not located, so the text must carry it at the end. Lengths are in
    // UTF-16 units to agree with the ranges of the attributed text: "12.50元" has length 6 and a
    // unit of 1, so the unit range is {5, 1}.
    int64_t unitLength = fnd::Utf16::length(unitStrWithString(text.stringValue()));
    ui::TextAttributes number;
    number.font = numberFont;
    number.color = numberColor.value_or(priceColor());
    // The number style covers the whole text first and the unit style then replaces it on the
    // tail; in the other order the unit would end up looking like the number.
    styled.addAttributes(styled.wholeRange(), number);
    // The unit trails the number ("12.50元").
    if (unitLength > 0) {
        ui::TextAttributes unit;
        unit.font = unitFont;
        unit.color = unitColor.value_or(priceColor());
        styled.addAttributes({styled.length() - unitLength, unitLength}, unit);
    }
    return styled;
}

std::string VOZedorLabel::unitStrWithString(std::string_view text) {
    // Compiled once and kept, since prices are styled often. "1,299 元/件" leaves "元/件", and a bare
    // number leaves an empty string, which means no unit.
    static const fnd::Regex numberCharacters(R"([0-9\.\-\+\~\,\ ])");
    return numberCharacters.replaceAll(text, "");
}

std::string VOZedorLabel::yuanTextWithFen(int64_t fen) {
    // Unsigned arithmetic keeps the most negative value exact.
    uint64_t magnitude = fen < 0 ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    std::string text = fen < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    // Two digits are written one by one so that a leading zero survives: 105 fen gives 1 and 5,
    // hence "1.05元". With 300 the remainder is 0 and the decimals are left out, giving "3元".
    if (uint64_t cents = magnitude % 100) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        text += static_cast<char>('0' + cents % 10);
    }
    return text + "元";
}

void VOZedorLabel::configLabel(const std::shared_ptr<ui::Label>& label, const fnd::Value& dic) {
    if (!label) return;
    // A number from the server reads as its decimal text; containers read as no price.
    std::string yprice = stringValueForKey(dic, "yprice");
    if (yprice.empty()) {
        label->setText("");
        label->setHidden(true);
        return;
    }
    std::string text = yprice;
    // With type 1 a "yprice" of "1990" becomes "19.90元". For other types the text is shown
    // untouched, without an added unit.
    if (intValueForKey(dic, "type") == 1) text = yuanTextWithFen(integerFromText(yprice, INT64_MIN, INT64_MAX));
    ui::AttributedText struck(text);
    struck.addStrikethrough(struck.wholeRange(), listPriceStrikeColor());
    label->setAttributedText(struck);
    // Undoes the hiding done above for a record without a price, so the same label can be filled
    // again and again.
    label->setHidden(false);
}

// Checks.

bool VOZedorLabel::haveMobileNumberWith(const fnd::Value& text) {
    if (!text.isString()) return false;
    // Anchored only at the end and used with find, so text may stand before the number: "tel
    // 13812345678" passes, while "13812345678 ok" does not.
    static const fnd::Regex mobile(R"(1[34578]\d{9}$)", fnd::Regex::CaseInsensitive);
    return mobile.find(text.stringValue());
}

bool VOZedorLabel::validateEmail(const fnd::Value& text) {
    if (!text.isString()) return false;
    static const fnd::Regex email(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return email.matches(text.stringValue());
}

bool VOZedorLabel::isValidateEmail(const fnd::Value& text) {
    if (!text.isString()) return false;
    static const fnd::Regex email(
        R"re([\w!#$%&'*+/=?^_`{|}~-]+(?:\.[\w!#$%&'*+/=?^_`{|}~-]+)*@(?:[\w](?:[\w-]*[\w])?\.)+[\w](?:[\w-]*[\w])?)re");
    return email.matches(text.stringValue());
}

std::string VOZedorLabel::getNetWorkStates() {
    switch (net::Reachability::shared()->status()) {
    case net::Reachability::NotReachable: return "无网络";
    case net::Reachability::ReachableViaWWAN: return "4G";
    case net::Reachability::ReachableViaWiFi: return "WIFI";
    default: return "";
    }
}

std::optional<ui::Transition> VOZedorLabel::getAnimationByType(int64_t type, int64_t subtype, double duration) {
    static const std::array<const char*, 12> types = {
        "fade",       "moveIn",       "push",     "reveal",     "cube",  "suckEffect", "oglFlip", "rippleEffect",
        "pageCurl", "pageUnCurl", "cameraIrisHollowOpen", "cameraIrisHollowClose"};
    static const std::array<const char*, 4> subtypes = {"fromLeft", "fromRight", "fromTop", "fromBottom"};
    // Both indexes are checked while still signed, before the casts; a negative one would
    // otherwise turn into a huge array index. Type 2 with subtype 1 gives "push" and "fromRight",
    // type 12 gives nothing.
    if (type < 0 || type >= static_cast<int64_t>(types.size()) || subtype < 0 ||
        subtype >= static_cast<int64_t>(subtypes.size()))
        return std::nullopt;
    return ui::Transition{types[static_cast<size_t>(type)], subtypes[static_cast<size_t>(subtype)], duration};
}

}  // namespace zarv
