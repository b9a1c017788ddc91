#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Value.h"
#include "services/PhotoLibrary.h"
#include "ui/Image.h"

namespace zarv {

// One picture of a composer block: a photo-library asset, a picture, or a value (the identifier
// text of an asset that is gone, or in edit mode the server's picture record).
using ComposerImage = std::variant<std::monostate, svc::PhotoAssetPtr, ui::ImagePtr, fnd::Value>;

// One element of the composer's body list. type: 0 the placeholder row, 1 a paragraph, 2 a
// picture, 3 a video. fields holds the block's values by their keys ("str" or "content" for a
// text, "video" {url, pic {img, w, h}} for a video); imgs the pictures of a picture block.
struct ComposerBlock {
    int type = 0;
    fnd::Value fields = fnd::Value::dictionary();
    std::vector<ComposerImage> imgs;
};

}  // namespace zarv
