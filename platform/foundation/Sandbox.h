#pragma once

#include <filesystem>

namespace fnd {

// The app's home folder and its standard subfolders, chosen per run: setHome(), else the
// environment variable ZARV_HOME, else ~/.local/share/zarv/sandbox. The folders are created when
// the home is chosen or first used. Thread-safe.
class Sandbox {
public:
    static void setHome(const std::filesystem::path& path);
    static std::filesystem::path home();
    static std::filesystem::path documents();    // home/Documents
    static std::filesystem::path library();      // home/Library
    static std::filesystem::path caches();       // home/Library/Caches
    static std::filesystem::path preferences();  // home/Library/Preferences
    static std::filesystem::path tmp();          // home/tmp
};

}  // namespace fnd
