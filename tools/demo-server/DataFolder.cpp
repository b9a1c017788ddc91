/*
 * Maps a network request path to a file under one of two folders and returns its bytes or an
 * on-disk body with a content type. A lookup checks the path as text, resolves symbolic links,
 * checks the result again against the folder, and only then opens the file. The two folders are
 * the only state and are not changed after construction, so lookups are const. variantPaths only
 * builds candidate names without touching the disk; the caller passes each one to read, which does
 * the checking.
 */
#include "DataFolder.h"

#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace demo {

namespace fs = std::filesystem;

DataFolder::DataFolder(fs::path root, fs::path media) : root_(std::move(root)), media_(std::move(media)) {}

bool DataFolder::isSafeRequestPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos) return false;
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "topic/" (size 6) start becomes 6,
    // the loop runs once more and finds an empty segment. With < that path would pass.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string DataFolder::contentTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".json", "application/json; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".mp4", "video/mp4"},
        {".mov", "video/quicktime"},
        {".mp3", "audio/mpeg"},
        {".amr", "audio/amr"},
    };
    // Paths without an extension ("order/addThirdOrder") are API answers like the ".json" ones.
    if (!file.has_extension()) return types.at(".json");
    // The match is on exact case, so ".JPG" is not found and goes out as application/octet-stream.
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

namespace {

constexpr size_t kLongestFileName = 255;

bool isPlainValue(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> DataFolder::variantPaths(std::string_view path,
                                                  const std::multimap<std::string, std::string>& params) {
    std::vector<std::string> paths;
    std::string_view base = path;
    // The > 5 leaves a path that is nothing but ".json" as it is, since stripping it would leave
    // an empty base.
    if (base.size() > 5 && base.substr(base.size() - 5) == ".json") base.remove_suffix(5);
    for (const auto& [name, value] : params) {
        if (!isPlainValue(name) || !isPlainValue(value)) continue;
        // No file has a longer name: a long form value is not looked up.
        if (name.size() + 1 + value.size() + 5 > kLongestFileName) continue;
        // A parameter given twice yields one path per value, because the multimap is walked entry
        // by entry.
        paths.push_back(std::string(base) + "/" + name + "=" + value + ".json");
    }
    return paths;
}

DataFolder::Entry DataFolder::read(std::string_view path, std::string_view baseUrl, Reading reading) const {
    Entry entry = readFrom(root_, path, baseUrl, reading);
    // Only Missing falls through to the second folder; a path the first one refused stays refused.
    if (entry.result == Result::Missing && !media_.empty()) entry = readFrom(media_, path, baseUrl, reading);
    return entry;
}

DataFolder::Entry DataFolder::readFrom(const fs::path& root, std::string_view path, std::string_view baseUrl, Reading reading) const {
    Entry entry;
    if (!isSafeRequestPath(path)) {
        entry.result = Result::Refused;
        return entry;
    }
    // An entry starts out as Missing, so this and the later plain returns report that. The path
    // check comes first, so a bad path is Refused even without a folder.
    if (root.empty()) return entry;

    std::error_code ec;
    const fs::path file = root / fs::path(std::string(path));
    // A symbolic link inside the folder must not lead out of it either.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    const fs::path realFile = fs::weakly_canonical(file, ec);
    if (ec) return entry;
    // Compared by whole path components: for root /data, a link resolving to /data2/x gives
    // "../data2/x" and is refused, where a plain string prefix test would let it through.
    auto rel = realFile.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") {
        entry.result = Result::Refused;
        return entry;
    }
    if (!fs::is_regular_file(realFile, ec)) return entry;

    const auto size = fs::file_size(realFile, ec);
    if (ec) return entry;
    // Judged on the resolved file, so for a symbolic link the target's extension decides, not the
    // requested name.
    const bool apiAnswer = realFile.extension() == ".json" || !realFile.has_extension();
    entry.contentType = contentTypeFor(realFile);
    // API answers are read whole even under FromDisk, since the token replacement below needs
    // their text in memory.
    if (reading == Reading::FromDisk && !apiAnswer) {
        entry.file = FileBody::of(realFile);
        if (entry.file) entry.result = Result::Found;
        return entry;
    }

    std::ifstream in(realFile, std::ios::binary);
    if (!in) return entry;
    // In one read of the file's size: large files (videos) are served as quickly as small ones.
    entry.bytes.resize(static_cast<size_t>(size));
    in.read(entry.bytes.data(), static_cast<std::streamsize>(size));
    // Trims to what was really read, in case the file shrank after its size was taken; otherwise
    // zero bytes would pad the end.
    entry.bytes.resize(static_cast<size_t>(in.gcount()));
    entry.result = Result::Found;

    if (apiAnswer && !baseUrl.empty()) {
        // Each search resumes behind the inserted URL: a token at 10 replaced by a 12-character
        // URL continues at 22. Inserted text is never scanned again, so the loop ends whatever the
        // URL contains.
        for (size_t pos = entry.bytes.find(kBaseUrlToken); pos != std::string::npos;
             pos = entry.bytes.find(kBaseUrlToken, pos + baseUrl.size()))
            entry.bytes.replace(pos, kBaseUrlToken.size(), baseUrl);
    }
    return entry;
}

}  // namespace demo
