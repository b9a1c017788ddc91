#include "Category/LoadingFrames.h"

#include "ui/Color.h"

namespace zarv {

std::vector<std::string> loadingFrameNames(const std::string& base) {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) names.push_back(base + std::to_string(i));
    names.insert(names.begin(), base + "1");
    names.push_back(base + "6");
    return names;
}

std::vector<ui::ImagePtr> loadingFrames(const std::string& base) {
    std::vector<ui::ImagePtr> frames;
    for (const auto& name : loadingFrameNames(base)) {
        auto image = ui::Image::named(name);
        if (!image) {
            // A missing picture still takes its place in the cycle, as a blank frame.
            image = ui::Image::solid(ui::Color::clear(), {22, 22}, 2);
            image->setName(name);
        }
        frames.push_back(image);
    }
    return frames;
}

}  // namespace zarv
