#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/Image.h"

namespace svc {

// Saving a picture into the phone's photos: each saved picture becomes an asset of the photo
// library (PhotoLibrary, in the camera roll) and is recorded here. Saving answers later, on the main run loop,
// with an empty error on success. It fails without a picture, when the photo library access is
// denied or restricted, when the file cannot be written, and while a test asks it to fail.
// Main thread only.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::string& error)>;
    struct Saved {
        std::filesystem::path file;
        int pixelWidth = 0;
        int pixelHeight = 0;
    };

    static void saveImage(const ui::ImagePtr& image, Completion completion);

    // What was saved, oldest first.
    static std::vector<Saved> savedImages();
    static std::filesystem::path folder();
    // While non-empty, every save fails with this error (a full disk, a refusing album).
    static void setFailure(const std::string& error);
    static int saveCount();
};

}  // namespace svc
