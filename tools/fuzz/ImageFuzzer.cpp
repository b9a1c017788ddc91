// Picture bytes as they arrive from a download, through the one public decoding entry point.
#include <string>

#include "FuzzSupport.h"
#include "ui/Image.h"

using zarv::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const ui::ImagePtr image = ui::Image::decode(zarv::fuzz::text(data, size), 2, &error);
    if (!image) {
        require(!error.empty(), "a refused picture comes with a reason");
        return 0;
    }
    const int64_t w = image->pixelWidth(), h = image->pixelHeight();
    require(w > 0 && h > 0 && w * h <= 64LL * 1024 * 1024, "a decoded picture has a size within the bound");
    require(image->rgba().size() == static_cast<size_t>(w * h * 4), "a decoded picture holds all its pixels");
    (void)image->size();

    // Small pictures go through what the app does with a downloaded one: thumbnails, crops, and
    // a lossless copy that decodes to the same pixels.
    if (w * h <= 256 * 256) {
        (void)image->scaledTo({7, 5});
        (void)image->cropped(ui::Rect(1, 1, 3, 3));
        if (image->orientation() == ui::ImageOrientation::Up) {
            const ui::ImagePtr again = ui::Image::decode(image->pngData());
            require(again && again->rgba() == image->rgba(), "PNG of a decoded picture decodes to the same pixels");
        }
    }
    return 0;
}
