/*
 * Keeps the ordered body of a post being written and works out how tall each row is. A body comes
 * in through `startNew`, `loadPost` or `loadCopy`, which replace the blocks silently, so a view
 * showing them has to reload afterwards. Later edits go through `append`, `replace` and `remove`,
 * which change `blocks_` first and then call `tell`; `closeParagraph` decides which of the last
 * two a finished edit needs. `height` depends on the block and, through `lastIsText`, on what
 * stands above it.
 */
#include "Publish/ComposerModel.h"

#include <cmath>

#include "Category/Overloaded.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Video.h"
#include "ui/Font.h"

namespace zarv {

namespace {

// The height of a picture or video w × h shown across the table less 20, 10 below it and 10 more
// after text; nothing when the size is unknown.
std::optional<double> scaledHeight(double w, double h, double width, bool lastIsText) {
    // Also keeps a zero width out of the division below.
    if (w <= 0 || h <= 0) return std::nullopt;
    // A 200 × 100 picture in a table 375 wide gives 100 × 355 / 200 + 10 = 187.5, cut to 187, or
    // 197 after text.
    return std::trunc(h * (width - 20) / w + 10 + (lastIsText ? 10 : 0));
}

}  // namespace

ComposerModel::Kind ComposerModel::kindOf(const ComposerBlock& block) {
    // One case per kind and no catch-all, so a kind added to `ComposerBlock` does not compile
    // until it is handled here; `textOf` would accept it and return "".
    return std::visit(Overloaded{[](const ComposerPlaceholder&) { return Kind::Placeholder; },
                                 [](const ComposerText&) { return Kind::Text; },
                                 [](const ComposerPicture&) { return Kind::Picture; },
                                 [](const ComposerVideo&) { return Kind::Video; }},
                      block);
}

std::string ComposerModel::textOf(const ComposerBlock& block) {
    return std::visit(Overloaded{[](const ComposerPlaceholder& b) { return b.text; }, [](const ComposerText& b) { return b.text; },
                                 [](const auto&) { return std::string(); }},
                      block);
}

// An index past the end throws here, and so in `isMedia` and `editorText`, whereas `text` answers
// "".
ComposerModel::Kind ComposerModel::kind(size_t index) const { return kindOf(blocks_.at(index)); }

std::string ComposerModel::text(size_t index) const { return index < blocks_.size() ? textOf(blocks_[index]) : std::string(); }

bool ComposerModel::isMedia(size_t index) const {
    const Kind k = kind(index);
    return k == Kind::Picture || k == Kind::Video;
}

std::string ComposerModel::editorText(size_t index) const {
    return kind(index) == Kind::Placeholder ? std::string() : text(index);
}

// The size is tested first, so `kind(0)` is not reached on an empty body.
bool ComposerModel::onlyPlaceholder() const { return blocks_.size() == 1 && kind(0) == Kind::Placeholder; }

// Loading.

void ComposerModel::startNew() { blocks_ = {ComposerPlaceholder{kPlaceholderText}}; }

void ComposerModel::loadPost(const RecordList<PostBlock>& body, bool coverTaken) {
    blocks_.clear();
    // A body of a paragraph and a picture loads both when no cover was taken, and only the picture
    // when one was.
    for (size_t i = coverTaken ? 1 : 0; i < body.size(); ++i) {
        const PostBlock block = body.at(i);
        const BlockKind kind = block.kind();
        if (kind == BlockKind::Text) {
            blocks_.push_back(ComposerText{block.content()});
        } else if (i == 0) {
            continue;  // only a paragraph can open the body below no cover
        } else if (kind == BlockKind::Picture) {
            const Picture pic = block.picture();
            ComposerPicture picture{{fnd::Value(pic.img())}, pic.mid(), {}, {}};
            // Width and height stay unset when the post lacks them; `height` needs both and
            // otherwise uses the fallback.
            if (pic.hasWidth()) picture.width = pic.exactWidth();
            if (pic.hasHeight()) picture.height = pic.exactHeight();
            blocks_.push_back(std::move(picture));
        } else if (kind == BlockKind::Video) {
            // Sent again only as the media it already is on the server: both ids or nothing.
            const Video video = block.video();
            if (video.mid() > 0 && video.cover().mid() > 0) blocks_.push_back(ComposerVideo{video.value()});
        }
    }
}

ui::ImagePtr ComposerModel::storedCover(const std::vector<ComposerBlock>& entries) {
    if (entries.empty()) return nullptr;
    const auto* imgs = composerImages(entries.front());
    if (!imgs || imgs->empty()) return nullptr;
    const auto* image = std::get_if<ui::ImagePtr>(&imgs->front());
    return image ? *image : nullptr;
}

void ComposerModel::loadCopy(const std::vector<ComposerBlock>& entries, bool coverTaken) {
    blocks_.clear();
    for (size_t i = coverTaken ? 1 : 0; i < entries.size(); ++i) {
        std::visit(Overloaded{[](const ComposerPlaceholder&) {},
                              [this](const ComposerText& b) { blocks_.push_back(b); },
                              [this](const ComposerPicture& b) {
                                  // The copied picture keeps its images but gets media id 0 and no
                                  // size, so its row is measured from the asset or by the
                                  // fallback. One without images is dropped.
                                  if (!b.imgs.empty()) blocks_.push_back(ComposerPicture{b.imgs, 0, {}, {}});
                              },
                              [this](const ComposerVideo& b) { blocks_.push_back(b); }},
                   entries[i]);
    }
}

// Editing.

void ComposerModel::tell(Change::Type type, size_t index) const {
    // Calling an empty `std::function` would throw, so a model without an observer is checked for
    // here.
    if (observer_) observer_(Change{type, index});
}

void ComposerModel::append(ComposerBlock block) {
    // `startNew` leaves the placeholder alone in the body, so looking at the last block finds it.
    if (!blocks_.empty() && kind(blocks_.size() - 1) == Kind::Placeholder) {
        blocks_.pop_back();
        // After the pop, the size equals the index the placeholder had. The first append to a new
        // post thus tells of a drop at 0 and then of an addition at 0, each while the body matches
        // what is told.
        tell(Change::Type::PlaceholderDropped, blocks_.size());
    }
    blocks_.push_back(std::move(block));
    tell(Change::Type::Appended, blocks_.size() - 1);
}

void ComposerModel::replace(size_t index, ComposerBlock block) {
    if (index >= blocks_.size()) return;
    blocks_[index] = std::move(block);
    tell(Change::Type::Replaced, index);
}

void ComposerModel::remove(size_t index) {
    if (index >= blocks_.size()) return;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
    // The index is where the block stood; by now the blocks after it have moved down by one.
    tell(Change::Type::Removed, index);
}

void ComposerModel::closeParagraph(const ComposerBlock& original, size_t index, const std::string& text) {
    if (index >= blocks_.size()) return;
    // Judged by the block the editor opened on, not by what stands at `index` now.
    const bool placeholder = kindOf(original) == Kind::Placeholder;
    if (text.empty()) {
        // An erased paragraph goes; the placeholder of a new post stays until a block replaces it.
        if (!placeholder) remove(index);
        return;
    }
    // An unchanged paragraph causes no replacement and no notice. The placeholder gives way to any
    // text, even its own wording.
    if (placeholder || text != textOf(original)) replace(index, ComposerText{text});
}

// Rows.

bool ComposerModel::lastIsText(size_t index) const {
    if (index == 0) return !headImage_;
    // Keeps `isMedia` from reading past the end. An index equal to the size is allowed and asks
    // about a row yet to be appended: after a single picture, index 1 gives false.
    if (index > blocks_.size()) return true;
    return !isMedia(index - 1);
}

int ComposerModel::rowHeightForText(const std::string& text, double width) {
    const double h = VOZedorLabel::labSizeWithStr(fnd::Value(text), ui::Font::systemFont(17), width - 20).height;
    // The cast drops the fraction: a text 20.3 high gives a row of 50.
    return static_cast<int>(h + 30);
}

int ComposerModel::fallbackPictureHeight(ui::Size screen, bool lastIsText) {
    // On a 375 × 667 screen this is 667 × 355 / 375 + 10, cut to 641, or 651 after text.
    return static_cast<int>(screen.height * (screen.width - 20) / screen.width + 10 + (lastIsText ? 10 : 0));
}

double ComposerModel::height(size_t index, double width, ui::Size screen) const {
    if (index >= blocks_.size()) return 0;
    const bool after = lastIsText(index);
    // Paragraphs and the placeholder share the last case and are measured by their text.
    return std::visit(
        Overloaded{[&](const ComposerPicture& picture) -> double {
                       double w = 0, h = 0;
                       // An empty list yields a default image, since `front()` must not be called
                       // on it.
                       const ComposerImage first = picture.imgs.empty() ? ComposerImage{} : picture.imgs.front();
                       // A picked photo's own pixel size wins over a stored one; a null asset
                       // falls through to the stored size.
                       if (const auto* asset = std::get_if<svc::PhotoAssetPtr>(&first); asset && *asset) {
                           w = (*asset)->pixelWidth;
                           h = (*asset)->pixelHeight;
                       } else if (picture.width && picture.height) {
                           w = *picture.width;
                           h = *picture.height;
                       }
                       // A zero or negative size ends in the fallback, just like a missing one.
                       return scaledHeight(w, h, width, after).value_or(fallbackPictureHeight(screen, after));
                   },
                   [&](const ComposerVideo& movie) -> double {
                       const fnd::Value pic = Video(movie.video).cover().value();
                       const bool sized = !pic.get("w").isNil() && !pic.get("h").isNil();
                       // In a table 375 wide the square row is 355 + 10 = 365 high, or 375 after
                       // text.
                       const double square = std::trunc(width - 20 + 10 + (after ? 10 : 0));
                       if (!sized) return square;
                       // A cover size that is present but not positive also ends as the square.
                       return scaledHeight(doubleValueForKey(pic, "w"), doubleValueForKey(pic, "h"), width, after).value_or(square);
                   },
                   [&](const auto&) -> double { return rowHeightForText(text(index), width); }},
        blocks_[index]);
}

}  // namespace zarv
