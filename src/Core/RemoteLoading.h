#pragma once

#include <cstdint>

namespace zarv {

// The app's remote loading: pictures at http and https addresses for the image cache (every
// image view that shows an address) and web pages for the web view, both over one HTTP client
// of their own (certificates verified, replies bounded). The launch installs them; tests that do
// not launch the app install them themselves. Other addresses keep the platform's behaviour
// (file:// pictures from disk).
class RemoteLoading {
public:
    static constexpr uint64_t kMaxPictureBytes = uint64_t{16} << 20;
    static constexpr uint64_t kMaxPageBytes = uint64_t{8} << 20;
    static constexpr double kTimeout = 30;

    static void install();
};

}  // namespace zarv
