#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Value.h"
#include "services/PhotoLibrary.h"
#include "ui/Image.h"

namespace zarv {

// One picture of a composer block: a photo-library asset, a picture, or a value (the identifier
// text of an asset that is gone, or in edit mode the address of the server's picture).
using ComposerImage = std::variant<std::monostate, svc::PhotoAssetPtr, ui::ImagePtr, fnd::Value>;

// The prompt row of a body without blocks yet.
struct ComposerPlaceholder {
    std::string text;
};

// A paragraph.
struct ComposerText {
    std::string text;
};

// A picture: a library asset, a picture, or, when a post is edited, the server's picture with its
// media id and (when the server gave it) its size in pixels.
struct ComposerPicture {
    std::vector<ComposerImage> imgs;
    int64_t mid = 0;
    std::optional<double> width;
    std::optional<double> height;
};

// A video: its record, {url, pic {img, w, h}}, with the media ids `mid` and `pic.mid` when it is
// already on the server (an edited post).
struct ComposerVideo {
    fnd::Value video;
};

// One element of the composer's body list. Its index is the kind number that drafts and the queue
// of posts being sent store: 0 the placeholder, 1 a paragraph, 2 a picture, 3 a video.
using ComposerBlock = std::variant<ComposerPlaceholder, ComposerText, ComposerPicture, ComposerVideo>;

inline int composerKind(const ComposerBlock& block) { return static_cast<int>(block.index()); }

// The pictures of a picture block; nothing for other kinds.
inline const std::vector<ComposerImage>* composerImages(const ComposerBlock& block) {
    const auto* picture = std::get_if<ComposerPicture>(&block);
    return picture ? &picture->imgs : nullptr;
}

}  // namespace zarv
