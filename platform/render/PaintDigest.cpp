/*
 * Takes the drawing calls a view's paint() makes and, instead of drawing, adds each command with
 * its arguments to a digest and tracks the device pixels it may touch. A stack of states carries
 * the device map, clip box and alpha, and touch() uses the top one to grow the extent. Commands
 * that draw nothing still enter the digest, so the digest can differ where the extent does not.
 * The boxes may be larger than what is really drawn.
 */
#include "render/PaintDigest.h"

#include "render/PicturePlan.h"
#include "ui/Image.h"

namespace render {

namespace {

// The number goes into the digest ahead of the arguments, so translate(2, 2) and scale(2, 2) do
// not feed it the same values.
enum Command { kSave = 1, kRestore, kTranslate, kScale, kRotate, kClip, kAlpha, kBlur, kFill, kStroke, kDashed, kLine, kImage, kImagePart, kText };

}  // namespace

// This first state is the floor of the stack: restore() never pops it, so states_.back() always
// exists.
PaintDigest::PaintDigest(const Affine& device, const Box& clip) { states_.push_back({Affine{}, device, clip, 1}); }

void PaintDigest::command(int kind) { digest_.add(kind); }

// Adds what a command may draw to the extent. The margin is in the caller's units and the extra
// pixel in device units: at scale 2 with margin 1, a side from 10 to 20 grows to 9 to 21, maps to
// 18 to 42 and ends as 17 to 43 before clipping. At zero alpha nothing is added.
void PaintDigest::touch(const ui::Rect& rect, double margin) {
    if (states_.back().alpha <= 0) return;
    ui::Rect grown = margin > 0 ? rect.insetBy(-margin, -margin) : rect;
    // A rectangle of no area still draws its antialiased edge (a hairline): one pixel around it.
    Box box = Box::of(states_.back().device, grown).outset(1).roundedOut().intersect(states_.back().clip);
    if (box.empty()) return;
    drew_ = true;
    extent_ = extent_.unite(box);
}

void PaintDigest::save() {
    command(kSave);
    states_.push_back(states_.back());
}

void PaintDigest::restore() {
    command(kRestore);
    // A restore without a save is digested but leaves the state alone.
    if (states_.size() > 1) states_.pop_back();
}

void PaintDigest::translate(double dx, double dy) {
    command(kTranslate);
    digest_.add(dx), digest_.add(dy);
    states_.back().device.translate(dx, dy);
}

void PaintDigest::scale(double sx, double sy) {
    command(kScale);
    digest_.add(sx), digest_.add(sy);
    // A zero or non-finite factor is digested but not applied, since it would collapse or spoil
    // the map for every later box in this state.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    states_.back().device.scale(sx, sy);
}

void PaintDigest::rotate(double radians) {
    command(kRotate);
    digest_.add(radians);
    if (std::isfinite(radians)) states_.back().device.rotate(radians);
}

void PaintDigest::clipToRect(const ui::Rect& rect, double cornerRadius) {
    command(kClip);
    digest_.add(rect), digest_.add(cornerRadius);
    // Only the upright box of the clip is kept, with a pixel for its soft edge; rounded corners
    // count in the digest alone. Clips can only shrink the box until a restore brings the saved
    // one back.
    auto& s = states_.back();
    s.clip = s.clip.intersect(Box::of(s.device, rect).outset(1).roundedOut());
}

void PaintDigest::clipToRoundedRect(const ui::Rect& rect, const ui::CornerRadii& radii) {
    command(kClip);
    digest_.add(rect), digest_.add(radii.topLeft), digest_.add(radii.topRight), digest_.add(radii.bottomRight), digest_.add(radii.bottomLeft);
    auto& s = states_.back();
    s.clip = s.clip.intersect(Box::of(s.device, rect).outset(1).roundedOut());
}

void PaintDigest::setAlpha(double alpha) {
    command(kAlpha);
    digest_.add(alpha);
    // Nested alphas multiply: 0.5 set twice gives 0.25. Once it reaches 0 it stays there until a
    // restore, and touch() ignores what follows.
    states_.back().alpha *= std::clamp(alpha, 0.0, 1.0);
}

void PaintDigest::blurBackdrop(const ui::Rect& rect, double radius, double cornerRadius) {
    command(kBlur);
    digest_.add(rect), digest_.add(radius), digest_.add(cornerRadius);
    // Written as !(radius > 0) so that a NaN radius is turned away too.
    if (rect.isEmpty() || !(radius > 0)) return;
    // The blur reads the rectangle's whole box, whatever the clip, and draws inside it.
    readBox_ = readBox_.unite(Box::of(states_.back().device, rect).outset(1).roundedOut());
    touch(rect, 0);
}

void PaintDigest::fillRect(const ui::Rect& rect, ui::Color color, double cornerRadius) {
    command(kFill);
    digest_.add(rect), digest_.add(color), digest_.add(cornerRadius);
    if (!color.isClear()) touch(rect, 0);
}

void PaintDigest::strokeRect(const ui::Rect& rect, ui::Color color, double lineWidth, double cornerRadius) {
    command(kStroke);
    digest_.add(rect), digest_.add(color), digest_.add(lineWidth), digest_.add(cornerRadius);
    // The stroke is centred on the rectangle's edge, so half its width lies outside.
    if (!color.isClear() && lineWidth > 0) touch(rect, lineWidth / 2);
}

void PaintDigest::fillRoundedRect(const ui::Rect& rect, ui::Color color, const ui::CornerRadii& radii) {
    command(kFill);
    digest_.add(rect), digest_.add(color), digest_.add(radii.topLeft), digest_.add(radii.topRight), digest_.add(radii.bottomRight),
        digest_.add(radii.bottomLeft);
    if (!color.isClear()) touch(rect, 0);
}

void PaintDigest::strokeRoundedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const ui::CornerRadii& radii) {
    command(kStroke);
    digest_.add(rect), digest_.add(color), digest_.add(lineWidth), digest_.add(radii.topLeft), digest_.add(radii.topRight),
        digest_.add(radii.bottomRight), digest_.add(radii.bottomLeft);
    if (!color.isClear() && lineWidth > 0) touch(rect, lineWidth / 2);
}

void PaintDigest::strokeDashedRect(const ui::Rect& rect, ui::Color color, double lineWidth, const std::vector<double>& pattern) {
    command(kDashed);
    digest_.add(rect), digest_.add(color), digest_.add(lineWidth);
    for (double d : pattern) digest_.add(d);
    if (!color.isClear() && lineWidth > 0) touch(rect, lineWidth / 2);
}

void PaintDigest::drawLine(ui::Point from, ui::Point to, ui::Color color, double lineWidth) {
    command(kLine);
    digest_.add(from.x), digest_.add(from.y), digest_.add(to.x), digest_.add(to.y), digest_.add(color), digest_.add(lineWidth);
    if (color.isClear() || lineWidth <= 0) return;
    ui::Rect box{std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y)};
    // A level line has a box of no height, so the margin gives it its thickness. The full width is
    // more than the half on each side: a line at y 5 of width 2 covers 4 to 6 and is given 3 to 7.
    touch(box, lineWidth);
}

void PaintDigest::addImage(const ui::Image& image) {
    // Feeds ViewStock::showsPicture. A bundle image counts only when it is large enough for
    // worthMakingAhead.
    drewPicture_ |= !image.empty() && (!image.isFromBundle() || worthMakingAhead(image.pixelWidth(), image.pixelHeight()));
    digest_.add(image.contentId());
    // The name matters only for an image without pixels; one with pixels is told apart by its
    // content id, so another name alone is no change.
    digest_.add(image.empty() ? std::string_view(image.name()) : std::string_view());
    digest_.add(image.scale());
    // Copies of a picture share its pixels' id; one turned another way is drawn at another size.
    digest_.add(static_cast<int>(image.orientation()));
}

void PaintDigest::drawImage(const ui::Image& image, const ui::Rect& rect, ui::ContentMode mode) {
    command(kImage);
    addImage(image);
    digest_.add(rect), digest_.add(static_cast<int>(mode));
    // Content modes may place the picture outside rect (aspect fill, top, bottom...).
    touch(image.empty() ? rect : ui::contentRect(mode, image.size(), rect), 0);
}

void PaintDigest::drawImagePart(const ui::Image& image, const ui::Rect& source, const ui::Rect& rect) {
    command(kImagePart);
    addImage(image);
    digest_.add(source), digest_.add(rect);
    // The part is drawn into rect whichever source is chosen, so a new source changes the digest
    // but not the extent.
    touch(rect, 0);
}

void PaintDigest::drawText(const ui::AttributedText& text, const ui::Rect& rect, const ui::Font& font, ui::Color color,
                           const ui::TextLayoutOptions& options) {
    command(kText);
    digest_.add(text.string());
    // The largest font size among the base font and the runs sets the margin below, so addFont
    // must have seen them all by then.
    double largest = font.pointSize();
    auto addFont = [&](const ui::Font& f) {
        digest_.add(f.name()), digest_.add(f.pointSize()), digest_.add(f.isBold());
        largest = std::max(largest, f.pointSize());
    };
    for (const auto& run : text.runs()) {
        const auto& a = run.attributes;
        digest_.add(static_cast<uint64_t>(run.range.location)), digest_.add(static_cast<uint64_t>(run.range.length));
        if (a.font) addFont(*a.font);
        digest_.add(a.color.value_or(ui::Color{-1, -1, -1, -1}));
        digest_.add(a.backgroundColor.value_or(ui::Color{-1, -1, -1, -1}));
        digest_.add(a.strikethrough), digest_.add(a.underline);
        digest_.add(a.strikethroughColor.value_or(ui::Color{-1, -1, -1, -1}));
        digest_.add(a.lineSpacing.value_or(-1)), digest_.add(a.kern.value_or(-1e9));
    }
    addFont(font);
    digest_.add(rect), digest_.add(color);
    digest_.add(static_cast<int>(options.alignment)), digest_.add(static_cast<int>(options.lineBreakMode)),
        digest_.add(options.numberOfLines);
    if (text.empty()) return;
    // Glyphs reach past the layout box (descenders, a first line taller than the box, an
    // unbreakable run); a box without a width or height grows without bound along it.
    const double margin = 1.5 * largest + 2;
    ui::Rect box = rect;
    // The text may run either way from x, so the box reaches 1e5 to both sides; touch() then cuts
    // it to the clip.
    if (!(box.width() > 0)) box = {box.x() - 1e5, box.y(), 2e5, box.height()};
    if (!(box.height() > 0)) box = {box.x(), box.y() - 1e5, box.width(), 2e5};
    // With a largest font of 20 points the margin is 1.5 * 20 + 2 = 32 on each side.
    touch(box, margin);
}

}  // namespace render
