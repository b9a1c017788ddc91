#pragma once

#include <string>
#include <string_view>

// The app's folders and file paths. File names from outside never leave their folder: a name
// that would (an absolute path, "..", an empty component) gives the empty path.
namespace zarv {

// Documents; on first use for a sandbox the folder is marked as excluded from backup.
std::string documentPath();
std::string cachePath();
// Marks an existing file or folder as excluded from device backup; false when it is missing.
bool addSkipBackupAttributeToItemAtURL(std::string_view path);

std::string pathForDocuments();
std::string pathForCaches();
std::string pathForMainBundle();
std::string pathForTemp();
std::string pathForPreferences();  // Library/PreferencePanes of the user domain (search-path kind 22)
// The user-domain folder of a platform search-path kind; empty for a kind the sandbox lacks.
std::string pathForSystemFile(int kind);

std::string filePathAtDocumentsWithFileName(std::string_view name);
std::string filePathAtCachesWithFileName(std::string_view name);
std::string filePathAtMainBundleWithFileName(std::string_view name);
std::string filePathAtTempWithFileName(std::string_view name);
std::string filePathAtPreferencesWithFileName(std::string_view name);
std::string filePathForSystemFile(int kind, std::string_view name);

// The file a "file://" address names when that file lies inside the app's bundle (after
// percent-decoding and resolving "." and ".."); empty for any other address.
std::string bundleFilePathForURL(std::string_view url);
// The "file://" address of a file of the bundle.
std::string fileURLForBundlePath(std::string_view path);
// The bundle's CFBundleVersion.
std::string getAppVer();

}  // namespace zarv
