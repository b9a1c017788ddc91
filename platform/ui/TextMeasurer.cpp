/*
 * Turns attributed text into pango layouts and reads sizes, caret positions and drawn lines from
 * them. makeLayout() builds each layout on the thread's shared context; measure() and draw() reach
 * it through a per-thread cache that keeps all the layout's lines, then cut them to the limit and
 * height asked for. lineHeight() and caretRect() build a throwaway layout instead. Callers pass
 * points and UTF-16 indices, while pango works in units of 1/1024 point and UTF-8 byte offsets, so
 * values are converted on the way in and out. A cached entry is only borrowed, since a later
 * lookup may evict it.
 */
#include "ui/TextMeasurer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {

namespace {

// One pango context per thread on its own font map at 72 dpi, so points are pixels.
PangoContext* sharedContext() {
    // The thread_local below gives each thread its own map and context, built on first use and
    // released when the thread ends. A layout holds its own reference to the context, so one that
    // outlives the Holder stays valid.
    struct Holder {
        PangoFontMap* map = nullptr;
        PangoContext* context = nullptr;
        Holder() {
            map = pango_cairo_font_map_new();
            pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
            context = pango_font_map_create_context(map);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
            // Fractional glyph advances are kept; rounding each one to a whole pixel would let the
            // error add up along a line and change the measured widths.
            pango_context_set_round_glyph_positions(context, FALSE);
        }
        ~Holder() {
            g_object_unref(context);
            g_object_unref(map);
        }
    };
    thread_local Holder holder;
    return holder.context;
}

// The caller frees the result. The size is in pango units, so 17 points become 17 * 1024 = 17408;
// sizes under half a point, zero and negative ones included, are raised to 0.5.
PangoFontDescription* describe(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, Font::drawingFamily());
    pango_font_description_set_absolute_size(d, std::max(font.pointSize(), 0.5) * PANGO_SCALE);
    pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return d;
}

// Maps 0..1 to pango's 16-bit range, clamping first so that the cast can't wrap: 0.5 gives
// 32767.5, rounded to 32768, and 1.2 gives 65535.
guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// Covers the bytes from start up to but not including end. The list takes ownership of the
// attribute, so callers must not free it.
void insert(PangoAttrList* list, PangoAttribute* a, guint start, guint end) {
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
}

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout of the text with every run's attributes; runs without a font use `font`, runs without
// a colour use `color`.
LayoutPtr makeLayout(const AttributedText& text, const Font& font, Color color, double width,
                     const TextLayoutOptions& options) {
    LayoutPtr layout(pango_layout_new(sharedContext()));
    const std::string& s = text.string();
    pango_layout_set_text(layout.get(), s.data(), static_cast<int>(s.size()));

    PangoFontDescription* base = describe(font);
    pango_layout_set_font_description(layout.get(), base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    for (auto& run : text.runs()) {
        // Runs count UTF-16 units but pango indexes UTF-8 bytes: in "中a" the "a" is at unit 1 and
        // byte 3.
        auto start = static_cast<guint>(fnd::Utf16::byteOffset(s, run.range.location));
        auto end = static_cast<guint>(fnd::Utf16::byteOffset(s, run.range.end()));
        const TextAttributes& a = run.attributes;
        if (a.font) {
            PangoFontDescription* d = describe(*a.font);
            insert(attrs, pango_attr_font_desc_new(d), start, end);
            // The attribute made its own copy of the description, so this one is still ours to
            // free.
            pango_font_description_free(d);
        }
        // Each run gets an explicit colour, so the layout itself carries it and draw() sets none.
        // Alpha needs its own attribute because a pango colour holds only red, green and blue.
        Color c = a.color.value_or(color);
        insert(attrs, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), start, end);
        insert(attrs, pango_attr_foreground_alpha_new(channel(c.a)), start, end);
        if (a.backgroundColor) {
            Color b = *a.backgroundColor;
            insert(attrs, pango_attr_background_new(channel(b.r), channel(b.g), channel(b.b)), start, end);
            insert(attrs, pango_attr_background_alpha_new(channel(b.a)), start, end);
        }
        if (a.strikethrough) {
            insert(attrs, pango_attr_strikethrough_new(TRUE), start, end);
            Color sc = a.strikethroughColor.value_or(c);
            insert(attrs, pango_attr_strikethrough_color_new(channel(sc.r), channel(sc.g), channel(sc.b)), start, end);
        }
        if (a.underline) insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
        if (a.kern) insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(*a.kern * PANGO_SCALE)), start, end);
    }
    // The layout takes its own reference to the list; the unref drops only ours.
    pango_layout_set_attributes(layout.get(), attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_spacing(layout.get(), static_cast<int>(std::lround(text.lineSpacing() * PANGO_SCALE)));
    // -1 turns wrapping off. The conversion must match pangoWidth(), which supplies the width in
    // the cache key.
    pango_layout_set_width(layout.get(), width > 0 && std::isfinite(width) ? static_cast<int>(width * PANGO_SCALE) : -1);
    // WORD_CHAR breaks between words and falls back to breaking inside a word that is wider than
    // the line by itself.
    pango_layout_set_wrap(layout.get(),
                          options.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Natural takes the default branch and is laid out left; Justified leaves the alignment at
    // pango's initial left and stretches the lines.
    switch (options.alignment) {
        case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Justified: pango_layout_set_justify(layout.get(), TRUE); break;
        default: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    }
    // Truncating modes: the last allowed line ends in "…".
    if (options.numberOfLines > 0 && width > 0) {
        PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
        if (options.lineBreakMode == LineBreakMode::TruncateTail) mode = PANGO_ELLIPSIZE_END;
        if (options.lineBreakMode == LineBreakMode::TruncateHead) mode = PANGO_ELLIPSIZE_START;
        if (options.lineBreakMode == LineBreakMode::TruncateMiddle) mode = PANGO_ELLIPSIZE_MIDDLE;
        if (mode != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_ellipsize(layout.get(), mode);
            // A negative height is a count of lines per paragraph, not a distance: numberOfLines 2
            // gives -2. Without an ellipsize mode pango isn't told the limit, and fitting() cuts
            // the lines afterwards.
            pango_layout_set_height(layout.get(), -options.numberOfLines);
        }
    }
    return layout;
}

// One laid-out line, measured in points from the layout's top-left corner. The line pointer is
// borrowed from the layout, so a LineBox must not be used after the layout is gone.
struct LineBox {
    PangoLayoutLine* line;
    double x, y, width, height, baseline;
};

// The lines that fit the line limit and the height (maxHeight <= 0: unlimited).
std::vector<LineBox> fittingLines(PangoLayout* layout, int numberOfLines, double maxHeight, int* total) {
    std::vector<LineBox> lines;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int count = 0;
    do {
        ++count;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        LineBox box{pango_layout_iter_get_line_readonly(it),
                    logical.x / double(PANGO_SCALE),
                    logical.y / double(PANGO_SCALE),
                    logical.width / double(PANGO_SCALE),
                    logical.height / double(PANGO_SCALE),
                    pango_layout_iter_get_baseline(it) / double(PANGO_SCALE)};
        bool underLimit = numberOfLines <= 0 || static_cast<int>(lines.size()) < numberOfLines;
        bool fits = maxHeight <= 0 || box.y + box.height <= maxHeight + 0.001;
        // The size check keeps the result an unbroken run from the top: once a line is left out,
        // count runs ahead and no later line gets in. The loop still goes on, to count the rest
        // for total.
        if (underLimit && fits && lines.size() + 1 == static_cast<size_t>(count)) lines.push_back(box);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    if (total) *total = count;
    return lines;
}

// Layouts made lately, so that a text drawn or measured on frame after frame is laid out once: the
// last kLayoutsKept by the text with its runs, font, colour, width and options, the least recently
// used going first. A layout is a few kilobytes; a screen shows about a hundred texts, each
// measured and drawn (two layouts), so this keeps a few screens of them in under 2 MB.
constexpr size_t kLayoutsKept = 512;

// One cache entry: the fields up to options are the key, layout and lines the result. The lines
// point into layout, so the two are kept and dropped together.
struct LaidOut {
    AttributedText text;
    Font font;
    Color color;
    int width = -1;  // in pango units, -1 unlimited
    TextLayoutOptions options;
    LayoutPtr layout;
    std::vector<LineBox> lines;  // every line, no limit applied
};

// Keying on whole pango units lets widths that differ by less than 1/1024 point share an entry,
// and turns zero, negative and infinite widths alike into -1.
int pangoWidth(double width) { return width > 0 && std::isfinite(width) ? static_cast<int>(width * PANGO_SCALE) : -1; }

// Only a first filter: it counts the runs without looking into them, so texts that differ just in
// a run's attributes collide and get() must compare the full key. Eviction hashes the stored key
// again, so the result must depend on nothing but these arguments.
size_t hashOf(const AttributedText& text, const Font& font, Color color, int width, const TextLayoutOptions& options) {
    size_t h = std::hash<std::string>{}(text.string());
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(text.runs().size());
    mix(std::hash<double>{}(font.pointSize())), mix(font.isBold());
    mix(std::hash<double>{}(color.r)), mix(std::hash<double>{}(color.g)), mix(std::hash<double>{}(color.b)), mix(std::hash<double>{}(color.a));
    mix(static_cast<size_t>(width));
    mix(static_cast<size_t>(options.alignment)), mix(static_cast<size_t>(options.lineBreakMode)), mix(static_cast<size_t>(options.numberOfLines));
    return h;
}

class LayoutCache {
public:
    // Finds or makes the entry and leaves it at the front of use_. The reference holds until that
    // entry is evicted, so callers should finish with it before they look up more texts.
    const LaidOut& get(const AttributedText& text, const Font& font, Color color, double width, const TextLayoutOptions& options) {
        const int w = pangoWidth(width);
        const size_t h = hashOf(text, font, color, w, options);
        auto [first, last] = byHash_.equal_range(h);
        for (auto it = first; it != last; ++it) {
            LaidOut& e = *it->second;
            if (e.width == w && e.font == font && e.color == color && e.options == options && e.text == text) {
                // splice relinks the node without copying it, so the iterators held in byHash_
                // stay valid.
                use_.splice(use_.begin(), use_, it->second);
                return e;
            }
        }
        use_.emplace_front();
        LaidOut& e = use_.front();
        e.text = text, e.font = font, e.color = color, e.width = w, e.options = options;
        e.layout = makeLayout(text, font, color, width, options);
        // No limit is applied here, so that one entry can serve requests of different heights;
        // callers apply theirs with fitting().
        e.lines = fittingLines(e.layout.get(), 0, 0, nullptr);
        byHash_.emplace(h, use_.begin());
        // The new entry is already at the front, so the one dropped from the back is not the one
        // being returned. Its index entry must go first: the hash is computed from the key in the
        // list node, and an iterator left in byHash_ would dangle after pop_back().
        if (use_.size() > kLayoutsKept) {
            const LaidOut& old = use_.back();
            auto [a, b] = byHash_.equal_range(hashOf(old.text, old.font, old.color, old.width, old.options));
            // Several entries can share a hash, so the right one is picked by its address.
            for (auto it = a; it != b; ++it)
                if (&*it->second == &old) {
                    byHash_.erase(it);
                    break;
                }
            use_.pop_back();
        }
        return e;
    }

private:
    std::list<LaidOut> use_;  // most recently used first
    std::unordered_multimap<size_t, std::list<LaidOut>::iterator> byHash_;
};

// Per thread like the pango context, because the layouts are built on that context.
LayoutCache& layouts() {
    thread_local LayoutCache cache;
    return cache;
}

// Of a layout's lines, those within the line limit and the height (maxHeight <= 0: unlimited).
std::vector<LineBox> fitting(const std::vector<LineBox>& all, int numberOfLines, double maxHeight) {
    std::vector<LineBox> lines;
    for (const auto& box : all) {
        const bool underLimit = numberOfLines <= 0 || static_cast<int>(lines.size()) < numberOfLines;
        const bool fits = maxHeight <= 0 || box.y + box.height <= maxHeight + 0.001;
        if (!underLimit || !fits) break;
        lines.push_back(box);
    }
    return lines;
}

}  // namespace

TextMeasurer::Result TextMeasurer::measure(const AttributedText& text, const Font& font, Size maxSize,
                                           const TextLayoutOptions& options) {
    if (text.empty()) return {{0, 0}, 0, 0};
    // Colour has no effect on size, so black fills that part of the key; the same text drawn in
    // another colour gets its own entry.
    const LaidOut& laid = layouts().get(text, font, Color::black(), maxSize.width, options);
    const auto lines = fitting(laid.lines, options.numberOfLines, maxSize.height);
    Result r{{0, 0}, static_cast<int>(lines.size()), static_cast<int>(laid.lines.size())};
    for (auto& l : lines) {
        // The width is the widest line without its alignment offset, so a 40-point line centred in
        // 100 measures 40. The height is the bottom of the last fitting line, which takes in the
        // spacing between lines.
        r.size.width = std::max(r.size.width, l.width);
        r.size.height = l.y + l.height;
    }
    if (maxSize.width > 0) r.size.width = std::min(r.size.width, maxSize.width);
    return r;
}

Size TextMeasurer::boundingSize(const AttributedText& text, const Font& font, Size maxSize, const TextLayoutOptions& options) {
    return measure(text, font, maxSize, options).size;
}

Size TextMeasurer::boundingSize(const std::string& text, const Font& font, Size maxSize, const TextLayoutOptions& options) {
    return measure(AttributedText(text), font, maxSize, options).size;
}

// The sample mixes Chinese and Latin characters so that faces for both are looked up; the measured
// size is thrown away.
void TextMeasurer::prepareFont(const Font& font) { measure(AttributedText("中文Aa1"), font, {0, 0}); }

double TextMeasurer::lineHeight(const Font& font) {
    auto layout = makeLayout(AttributedText("A"), font, Color::black(), -1, {});
    PangoRectangle logical;
    // The logical height comes from the font's metrics, not from the ink of the "A".
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
}

std::string TextMeasurer::truncatedTail(const std::string& text, const Font& font, double width) {
    if (text.empty() || width <= 0) return text;
    if (measure(AttributedText(text), font, {0, 0}, {}).size.width <= width) return text;
    // The longest prefix (whole characters) that fits with the ellipsis.
    int64_t n = fnd::Utf16::length(text);
    int64_t lo = 0, hi = n;
    // Binary search for the longest prefix that fits. mid rounds up so that lo = mid makes
    // progress even when hi is lo + 1. With 10 units of which 6 fit, mid goes 5, 8, 6, 7 and lo
    // ends at 6. A length of 0 is not measured, so a very narrow width gives "…" alone.
    while (lo < hi) {
        int64_t mid = (lo + hi + 1) / 2;
        std::string candidate = fnd::Utf16::slice(text, {0, mid}) + "…";
        if (measure(AttributedText(candidate), font, {0, 0}, {}).size.width <= width) lo = mid;
        else hi = mid - 1;
    }
    std::string prefix = fnd::Utf16::slice(text, {0, lo});
    return prefix + "…";
}

// Builds the layout through makeLayout() as draw() does, so wrapping and alignment match what is
// drawn. An index outside the text is clamped to its start or end.
Rect TextMeasurer::caretRect(const AttributedText& text, const Font& font, double width, const TextLayoutOptions& options,
                             int64_t index) {
    auto layout = makeLayout(text, font, Color::black(), width, options);
    const std::string& s = text.string();
    const int byte = static_cast<int>(fnd::Utf16::byteOffset(s, std::clamp<int64_t>(index, 0, fnd::Utf16::length(s))));
    PangoRectangle strong;
    // The strong cursor is where text of the paragraph's base direction would go in; the weak one,
    // for the opposite direction, isn't requested.
    pango_layout_get_cursor_pos(layout.get(), byte, &strong, nullptr);
    return {strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0, strong.height / double(PANGO_SCALE)};
}

void TextMeasurer::draw(cairo_t* cr, const AttributedText& text, const Font& font, Color color, const Rect& rect,
                        const TextLayoutOptions& options) {
    if (!cr || text.empty()) return;
    // The colour is baked into the layout's attributes, so it has to be part of the key. A rect of
    // zero width draws unwrapped, and one of zero height is limited by numberOfLines alone.
    const LaidOut& laid = layouts().get(text, font, color, rect.width(), options);
    const auto lines = fitting(laid.lines, options.numberOfLines, rect.height());
    cairo_save(cr);
    for (auto& l : lines) {
        // Line x offsets come from the layout's alignment within its width.
        cairo_move_to(cr, rect.x() + l.x, rect.y() + l.baseline);
        // Pango draws a line from the left end of its baseline, which is why the current point was
        // set there and not at the line's top.
        pango_cairo_show_layout_line(cr, l.line);
    }
    cairo_restore(cr);
}

}  // namespace ui
