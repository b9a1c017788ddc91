#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace fnd {

// The app's resources folder: setResourcePath(), else the environment variable ZARV_RESOURCES,
// else the build's bundle folder compiled in (the project's resources/ and the files the build
// makes from sources, such as the area database).
//
// Property lists (XML or binary) are read into Values: dictionaries, arrays, strings, integers,
// reals and booleans as themselves, dates as seconds since 1970 (double), data as base64 text.
class Bundle {
public:
    static Bundle main();
    // An empty path goes back to the default choice.
    static void setResourcePath(const std::filesystem::path& path);

    explicit Bundle(std::filesystem::path resourcePath) : resourcePath_(std::move(resourcePath)) {}

    const std::filesystem::path& resourcePath() const { return resourcePath_; }
    // The path of resourcePath/name.ext (ext may be empty; name may hold subfolders) when that
    // file exists; "" when it is missing or the name would leave the resources folder.
    std::string pathForResource(std::string_view name, std::string_view ext) const;
    // The property list name.plist; nil when it is missing or unreadable.
    Value plist(std::string_view name) const;
    // A value of Info.plist; nil when absent.
    Value infoValue(std::string_view key) const;
    std::string bundleName() const;                  // CFBundleName
    std::string bundleIdentifier() const;            // CFBundleIdentifier
    std::string bundleVersion() const;               // CFBundleVersion
    std::string shortVersionString() const;          // CFBundleShortVersionString

    // Reads an XML or binary property list; nil (and, when asked, why) when it cannot be read.
    static Value readPlist(const std::filesystem::path& path, std::string* error = nullptr);
    // XML property lists only: binary ones are refused with a reason.
    static Value parsePlist(std::string_view bytes, std::string* error = nullptr);
    // Writes value as an XML property list, atomically. Nil and null are left out (a property
    // list has no null); integers, doubles, bools, strings, arrays and dictionaries are written.
    static bool writePlist(const std::filesystem::path& path, const Value& value, std::string* error = nullptr);

private:
    std::filesystem::path resourcePath_;
};

}  // namespace fnd
