#include "Category/VOZedorEmotion.h"
#include "Category/VOZedorEmotionHeight.h"

#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Category/EmoticonCodes.h"
#include "Category/SafeAccess.h"
#include "foundation/Bundle.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/Utf16.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextMeasurer.h"

namespace zarv {

namespace {

// The working list's marker of a code piece.
const std::string kCodeMarker = "##2422##";

struct VOZedorEmotionTable {
    std::mutex mutex;
    bool loaded = false;
    fnd::Value codes;
};

std::shared_ptr<VOZedorEmotionTable> table() { return fnd::ProcessSingleton<VOZedorEmotionTable>::get(); }

bool codeCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0x4E00 && c <= 0x9FA5);
}

// The next code at or after byte `from`: its byte offset and length, or npos.
std::pair<size_t, size_t> nextCode(const std::string& text, size_t from) {
    for (size_t open = text.find('[', from); open != std::string::npos; open = text.find('[', open + 1)) {
        size_t i = open + 1;
        bool any = false;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            char32_t cp = c;
            size_t n = 1;
            if (c >= 0xF0) n = 4, cp = c & 0x07;
            else if (c >= 0xE0) n = 3, cp = c & 0x0F;
            else if (c >= 0xC0) n = 2, cp = c & 0x1F;
            if (i + n > text.size()) break;
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            if (!codeCharacter(cp)) break;
            any = true;
            i += n;
        }
        if (any && i < text.size() && text[i] == ']') return {open, i + 1 - open};
    }
    return {std::string::npos, 0};
}

std::string displayTextOf(const fnd::Value& value) {
    if (value.isString()) return value.stringValue();
    if (value.isNumber()) return value.isDouble() ? decimalText(value.doubleValue()) : std::to_string(value.intValue());
    return {};
}

ui::Size voZedorEmotionMeasure(const std::string& text, const ui::Font& font, ui::Size box) {
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::CharWrap;
    return ui::TextMeasurer::boundingSize(text, font, box, options);
}

std::shared_ptr<ui::Label> wrappingLabel(const std::string& text, const ui::Font& font, ui::Color color) {
    auto l = std::make_shared<ui::Label>();
    l->setBackgroundColor(ui::Color::clear());
    l->setTextColor(color);
    l->setFont(font);
    l->setNumberOfLines(0);
    l->setText(text);
    return l;
}

// The layout's cursor: x and the line's top in whole points, the line index.
struct Cursor {
    int64_t x = 0;
    int64_t y = 0;
    int64_t line = 0;
    void newLine() {
        ++line;
        y += static_cast<int64_t>(VOZedorEmotion::kEmotionSide);
        x = 0;
    }
};

// A text piece flows on from the cursor, line by line, into the container's labels; without a
// container only the cursor moves (what a height needs).
void layText(std::u16string text, int32_t width, const ui::Font& font, ui::Color color, double charW, Cursor& at,
             ui::View* container) {
    const double screenW = ui::Screen::main().bounds().width();
    while (!text.empty()) {
        const auto len = static_cast<int64_t>(text.size());
        const int64_t rem = width - at.x;
        int64_t n = charW > 0 ? rem / static_cast<int64_t>(charW) : 0;
        n = std::clamp<int64_t>(n, 0, len);
        int64_t overflow = len - n;
        // The whole remainder's single-line size, when it was measured and fits: the piece's own
        // size within the room left is the same, so it is not measured twice.
        std::optional<ui::Size> whole;
        if (n > 0) {
            while (overflow < len) {
                const ui::Size size = voZedorEmotionMeasure(fnd::Utf16::toUtf8(text.substr(0, static_cast<size_t>(len - overflow))), font, {screenW, 2000});
                if (static_cast<double>(at.x) + size.width <= width) {
                    if (overflow == 0) whole = size;
                    break;
                }
                ++overflow;
            }
        }
        // A line of its own takes at least one character, even where none fits.
        if (at.x == 0 && overflow == len) overflow = len - 1;
        // Never part a surrogate pair.
        auto keep = static_cast<size_t>(len - overflow);
        if (keep > 0 && keep < text.size() && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) {
            if (at.x == 0 && keep == 1) ++keep;
            else --keep;
        }
        if (keep < text.size()) {
            if (container) {
                auto piece = wrappingLabel(fnd::Utf16::toUtf8(text.substr(0, keep)), font, color);
                const ui::Size size = voZedorEmotionMeasure(piece->text(), font, {static_cast<double>(std::max<int64_t>(rem, 0)), 2000});
                piece->setFrame({static_cast<double>(at.x), static_cast<double>(at.y + 7), size.width, size.height});
                piece->setTag(at.line);
                container->addSubview(piece);
            }
            at.newLine();
            text.erase(0, keep);
            continue;
        }
        const std::string rest = fnd::Utf16::toUtf8(text);
        const ui::Size size = whole && whole->width <= static_cast<double>(std::max<int64_t>(rem, 0))
                                  ? *whole
                                  : voZedorEmotionMeasure(rest, font, {static_cast<double>(std::max<int64_t>(rem, 0)), 2000});
        if (container) {
            auto piece = wrappingLabel(rest, font, color);
            piece->setFrame({static_cast<double>(at.x), static_cast<double>(at.y + 7), size.width, size.height});
            piece->setTag(at.line);
            container->addSubview(piece);
        }
        at.x += static_cast<int64_t>(size.width + 2);
        return;
    }
}

// Pieces: the text before each code (even when empty), the code (marked), then what is left.
// Newlines do not break lines: a text piece is split at each and they are dropped.
std::vector<std::string> voZedorEmotionPieces(const std::string& content) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (auto code = nextCode(content, 0); code.first != std::string::npos; code = nextCode(content, from)) {
        pieces.push_back(content.substr(from, code.first - from));
        pieces.push_back(kCodeMarker + content.substr(code.first, code.second));
        from = code.first + code.second;
    }
    if (from < content.size()) pieces.push_back(content.substr(from));

    std::vector<std::string> flat;
    for (auto& piece : pieces) {
        if (piece.rfind(kCodeMarker, 0) == 0 || piece.find('\n') == std::string::npos) {
            flat.push_back(std::move(piece));
            continue;
        }
        size_t start = 0;
        for (size_t nl = piece.find('\n'); nl != std::string::npos; nl = piece.find('\n', start)) {
            flat.push_back(piece.substr(start, nl - start));
            start = nl + 1;
        }
        flat.push_back(piece.substr(start));
    }
    return flat;
}

// The widest of the lines 0…lastLine: the sum of the widths of the views tagged with each.
int64_t voZedorEmotionWidestLine(const ui::View& container, int64_t lastLine) {
    int64_t widest = 0;
    for (int64_t line = 0; line <= lastLine; ++line) {
        int64_t sum = 0;
        for (const auto& view : container.subviews())
            if (view->tag() == line) sum = static_cast<int64_t>(static_cast<double>(sum) + view->frame().width());
        widest = std::max(widest, sum);
    }
    return widest;
}

// The width of "测" in the font, whole points: the first guess of how many characters a line
// holds. Measured once for each font and screen width of the thread (a text measures the same
// every time), instead of once for each text laid out.
double voZedorEmotionCharWidth(const ui::Font& font, double screenW) {
    struct Measured {
        ui::Font font;
        double screenW;
        double width;
    };
    thread_local std::vector<Measured> measured;
    for (const auto& m : measured)
        if (m.font == font && m.screenW == screenW) return m.width;
    const double width = std::trunc(voZedorEmotionMeasure("测", font, {screenW, 100}).width);
    if (measured.size() < 16) measured.push_back({font, screenW, width});
    return width;
}

// A text without codes: one wrapping label as high as the text, at most width wide.
std::shared_ptr<ui::View> voZedorEmotionTextOnly(const std::string& content, const ui::Font& font, ui::Color color, int32_t width) {
    auto only = wrappingLabel(content, font, color);
    only->setLineBreakMode(ui::LineBreakMode::CharWrap);
    const ui::Size size = voZedorEmotionMeasure(content, font, {static_cast<double>(width), 9999});
    only->setFrame({0, 0, std::min(size.width, static_cast<double>(width)), size.height});
    return only;
}

}  // namespace

bool VOZedorEmotion::haveBiaoQingWith(const fnd::Value& text) {
    return text.isString() && nextCode(text.stringValue(), 0).first != std::string::npos;
}

fnd::Value VOZedorEmotion::SinaEmojiDictionary() {
    auto t = table();
    std::lock_guard lock(t->mutex);
    if (!t->loaded) {
        t->loaded = true;
        const auto path = fnd::Bundle::main().resourcePath() / "emotionImage.plist";
        fnd::Value read = std::filesystem::exists(path) ? fnd::Bundle::readPlist(path) : fnd::Value();
        t->codes = read.isDictionary() ? read : fnd::Value::dictionary();
        // The chat's emoticon codes draw with their keys' pictures where the list names none.
        const auto& chat = EmoticonCodes::all();
        for (size_t i = 0; i < chat.size(); ++i) {
            const std::string code(chat[i]);
            if (!t->codes.get(code).isString()) t->codes.set(code, EmoticonCodes::pictureName(i));
        }
    }
    return t->codes;
}

std::string VOZedorEmotion::coverName(const std::string& name, bool cover) {
    if (!cover) return name;
    if (name.size() < 4) return name + "_cover";
    return name.substr(0, name.size() - 4) + "_cover" + name.substr(name.size() - 4);
}

namespace {

// The content's pieces flow on from the cursor: codes of the table as pictures, the rest as
// text. Without a container only the cursor moves.
void voZedorEmotionLayPieces(const std::string& content, int32_t width, const ui::Font& font, ui::Color color,
                             bool cover, Cursor& at, ui::View* container) {
    const std::vector<std::string> flat = voZedorEmotionPieces(content);
    const fnd::Value codes = VOZedorEmotion::SinaEmojiDictionary();
    const double screenW = ui::Screen::main().bounds().width();
    const double charW = voZedorEmotionCharWidth(font, screenW);
    for (const auto& piece : flat) {
        std::string text = piece;
        if (piece.rfind(kCodeMarker, 0) == 0) {
            const std::string code = piece.substr(kCodeMarker.size());
            const fnd::Value name = safeObjectForKey(codes, code);
            if (name.isString()) {
                if (at.x + static_cast<int64_t>(VOZedorEmotion::kEmotionSide) > width) at.newLine();
                if (container) {
                    auto picture = std::make_shared<ui::ImageView>(
                        ui::Rect{static_cast<double>(at.x), static_cast<double>(at.y), VOZedorEmotion::kEmotionSide, VOZedorEmotion::kEmotionSide});
                    picture->setImage(ui::Image::named(VOZedorEmotion::coverName(name.stringValue(), cover)));
                    picture->setTag(at.line);
                    container->addSubview(picture);
                }
                at.x += static_cast<int64_t>(VOZedorEmotion::kEmotionSide);
                continue;
            }
            text = code;  // not in the table: the code is shown as it is
        }
        if (text.empty()) continue;
        layText(fnd::Utf16::fromUtf8(text), width, font, color, charW, at, container);
    }
}

}  // namespace

double tuwenhunpaiHeight(const fnd::Value& content, int32_t width, const ui::Font& font) {
    const std::string text = displayTextOf(content);
    if (nextCode(text, 0).first == std::string::npos)
        return voZedorEmotionMeasure(text, font, {static_cast<double>(width), 9999}).height;
    Cursor at;
    voZedorEmotionLayPieces(text, width, font, ui::Color::black(), false, at, nullptr);
    return static_cast<double>(at.y) + VOZedorEmotion::kEmotionSide;
}

std::shared_ptr<ui::View> VOZedorEmotion::tuwenhunpai(const fnd::Value& content, int32_t width, const ui::Font& font) {
    return tuwenhunpaiWhitStr1({}, std::nullopt, font, content, width, font, std::nullopt);
}

std::shared_ptr<ui::View> VOZedorEmotion::tuwenhunpai(const fnd::Value& content, int32_t width, const ui::Font& font,
                                                      std::optional<ui::Color> textColor) {
    return tuwenhunpaiWhitStr1({}, std::nullopt, font, content, width, font, textColor);
}

std::shared_ptr<ui::View> VOZedorEmotion::tuwenhunpaiWhitStr1(const fnd::Value& prefixValue,
                                                              std::optional<ui::Color> prefixColor,
                                                              const ui::Font& prefixFont, const fnd::Value& contentValue,
                                                              int32_t width, const ui::Font& font,
                                                              std::optional<ui::Color> textColor, bool cover) {
    const std::string content = displayTextOf(contentValue);
    const std::string prefix = displayTextOf(prefixValue);
    const bool hasPrefix = prefixValue.isString() || prefixValue.isNumber();
    const ui::Color color = textColor.value_or(ui::Color::black());

    if (!hasPrefix && nextCode(content, 0).first == std::string::npos) return voZedorEmotionTextOnly(content, font, color, width);

    auto container = std::make_shared<ui::View>();
    container->setClipsToBounds(false);

    Cursor at;
    if (hasPrefix) {
        const ui::Size size = voZedorEmotionMeasure(prefix, prefixFont, {static_cast<double>(width), 2000});
        auto lead = wrappingLabel(prefix, prefixFont, prefixColor.value_or(ui::Color::black()));
        lead->setFrame({0, 7, size.width, size.height});
        container->addSubview(lead);
        at.x = static_cast<int64_t>(size.width + 2);
    }

    voZedorEmotionLayPieces(content, width, font, color, cover, at, container.get());
    const int64_t widest = voZedorEmotionWidestLine(*container, at.line);
    container->setFrame({0, 0, static_cast<double>(widest), static_cast<double>(at.y) + kEmotionSide});
    return container;
}

}  // namespace zarv
