#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Core/ComposerBlock.h"
#include "Core/PostBlock.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace zarv {

// The composer's body: its blocks in order and every rule on them, without views.
//
// - A new post starts with the placeholder alone; the first block appended takes its place, and
//   it never returns, also once every block is gone. A post being edited or a reopened copy
//   starts with exactly the blocks it brings, maybe none.
// - Blocks are appended, replaced in place or removed; nothing is reordered.
// - A paragraph closed with a new, non-empty text becomes that paragraph (the placeholder too);
//   one closed empty goes; the placeholder closed empty stays.
// - A row after a picture or a video is not "after text"; the first row is after text unless a
//   picture cover (not a server's stored one) sits above it.
// - Heights are whole points: paragraphs by their text, pictures and videos by their size, a
//   picture of unknown size with the screen's proportions, a video of unknown size square.
// - Every change is told to the observer after it is made (loading a whole body is not).
class ComposerModel {
public:
    static constexpr const char* kPlaceholderText = "输入想写的话...";

    enum class Kind { Placeholder, Text, Picture, Video };
    struct Change {
        enum class Type { PlaceholderDropped, Appended, Replaced, Removed } type;
        size_t index = 0;
    };
    using Observer = std::function<void(const Change&)>;

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    const std::vector<ComposerBlock>& blocks() const { return blocks_; }
    size_t size() const { return blocks_.size(); }
    static Kind kindOf(const ComposerBlock& block);
    // The text of a paragraph or of the placeholder; "" for other kinds.
    static std::string textOf(const ComposerBlock& block);
    Kind kind(size_t index) const;
    // The text of a paragraph or of the placeholder; "" for other kinds.
    std::string text(size_t index) const;
    // Pictures and videos open the row sheet; paragraphs and the placeholder the editor.
    bool isMedia(size_t index) const;
    // The text the in-place editor opens with (the placeholder opens empty).
    std::string editorText(size_t index) const;
    // The send check: nothing but the placeholder (an emptied body passes).
    bool onlyPlaceholder() const;

    // Whether a picture cover sits above the first row.
    bool headImage() const { return headImage_; }
    void setHeadImage(bool shown) { headImage_ = shown; }

    // --- Loading (no change told).
    void startNew();
    // Edit mode: the post's body blocks from the second on when `coverTaken` (the first is the
    // page's cover), else from the first. A paragraph, a picture with its media id and size, a
    // video only as the media it already is on the server (both ids); a video or any other
    // kind first, and goods, links, campaigns and video posts anywhere, are left out.
    void loadPost(const RecordList<PostBlock>& body, bool coverTaken);
    // The stored cover of a backup copy: its first entry's picture when that is a picture (an
    // asset or an identifier stays a body block).
    static ui::ImagePtr storedCover(const std::vector<ComposerBlock>& entries);
    // Reopen mode: a copy's entries from the second on when `coverTaken`; paragraphs, pictures
    // with pictures and videos come in, everything else is left out.
    void loadCopy(const std::vector<ComposerBlock>& entries, bool coverTaken);

    // --- Editing.
    void append(ComposerBlock block);
    void replace(size_t index, ComposerBlock block);
    void remove(size_t index);
    // The close of a row's editor that opened on `original` at `index`.
    void closeParagraph(const ComposerBlock& original, size_t index, const std::string& text);

    // --- Rows.
    bool lastIsText(size_t index) const;
    // The row height of a block in a table `width` wide on a screen of `screen`.
    double height(size_t index, double width, ui::Size screen) const;
    // A paragraph's row: its text in the system font of 17 for the width less 20, and 30.
    static int rowHeightForText(const std::string& text, double width);
    // A picture of unknown size: the screen's proportions, 10 below and 10 more after text.
    static int fallbackPictureHeight(ui::Size screen, bool lastIsText);

private:
    void tell(Change::Type type, size_t index) const;

    std::vector<ComposerBlock> blocks_;
    bool headImage_ = false;
    Observer observer_;
};

}  // namespace zarv
