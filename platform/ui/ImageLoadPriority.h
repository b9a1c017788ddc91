#pragma once

namespace ui {

// How soon a picture is fetched when the image cache has more to fetch than it fetches at once.
enum class ImageLoadPriority { Low, Default, High };

}  // namespace ui
