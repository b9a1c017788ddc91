#include "Category/VOZedor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <system_error>

#include "foundation/Bundle.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "net/HttpClient.h"
#include "ui/Application.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

std::string voZedorSetting(std::string_view key) {
    auto value = fnd::Bundle::main().plist("AppSettings").get(key);
    return value.isString() ? value.stringValue() : std::string();
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isLowerHex40(const std::string& s) {
    return s.size() == 40 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The picture extension of an address's last path component, when it is a known one.
std::string pictureExtension(const std::string& address) {
    std::string path = address.substr(0, address.find_first_of("?#"));
    auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = last.rfind('.');
    if (dot == std::string::npos) return "png";
    std::string ext = last.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* known[] = {"png", "jpg", "jpeg", "gif", "webp"};
    for (auto k : known)
        if (ext == k) return ext;
    return "png";
}

// The one client that fetches splash pictures; dropped with the process state.
struct VOZedorFlashClient {
    std::shared_ptr<net::HttpClient> client = std::make_shared<net::HttpClient>("");
};

std::shared_ptr<net::HttpClient> flashClient() { return fnd::ProcessSingleton<VOZedorFlashClient>::get()->client; }

// A splash picture on its way, by its file name. The launch information can arrive twice at once
// (the launch and the chat channel each ask for it): a second download into the same partial file
// would spoil the first, and the picture would be thrown away. The download's completion holds the
// mark; it goes once the completion has run or was dropped with its client.
class FlashDownloadMark {
public:
    // A mark for the file, or nothing while that file is already coming.
    static std::shared_ptr<FlashDownloadMark> take(const std::string& fileName) {
        auto flights = inFlight();
        std::lock_guard lock(flights->mutex);
        auto& marks = flights->marks;
        if (marks.count(fileName)) return nullptr;
        auto mark = std::make_shared<FlashDownloadMark>(fileName);
        marks[fileName] = mark.get();
        return mark;
    }
    explicit FlashDownloadMark(std::string fileName) : fileName_(std::move(fileName)) {}
    ~FlashDownloadMark() {
        auto flights = inFlight();
        std::lock_guard lock(flights->mutex);
        auto& marks = flights->marks;
        if (auto it = marks.find(fileName_); it != marks.end() && it->second == this) marks.erase(it);
    }

private:
    struct InFlight {
        std::mutex mutex;
        std::map<std::string, const FlashDownloadMark*> marks;
    };
    static std::shared_ptr<InFlight> inFlight() { return fnd::ProcessSingleton<InFlight>::get(); }
    std::string fileName_;
};

// Names the downloaded splash picture once its bytes match the SHA-1 expected; a failed or spoilt
// download leaves no file behind.
void keepDownloadedFlashScreen(const net::HttpResult& result, const fs::path& partial, const fs::path& local,
                               const std::string& fileName, const std::string& expected) {
    std::error_code ec;
    if (!result.ok()) {
        fs::remove(partial, ec);
        return;
    }
    auto bytes = fnd::Files::readFile(partial);
    if (!bytes || VOZedor::sha1(*bytes) != expected) {
        fnd::Log::warn("FlashScreen: downloaded picture does not match its SHA-1");
        fs::remove(partial, ec);
        return;
    }
    fs::rename(partial, local, ec);
    if (ec) {
        fs::remove(partial, ec);
        return;
    }
    fnd::UserDefaults::standard()->setObject(fileName, VOZedor::kFlashImagePathStr);
}

}  // namespace

std::string VOZedor::mediaBaseAddress() { return "http://" + voZedorSetting("MediaHost") + "/videos/"; }

std::string VOZedor::checkURLStrWhit(const fnd::Value& text) {
    if (text.isNilOrNull()) return {};
    std::string s = text.isString() ? text.stringValue() : fnd::Value(text).toJSON();
    if (s.empty()) return {};
    if (startsWithNoCase(s, "http://") || startsWithNoCase(s, "https://")) return s;
    return mediaBaseAddress() + s;
}

std::string VOZedor::sha1(std::string_view bytes) { return fnd::Digest::sha1Hex(bytes); }

std::string VOZedor::md5HexDigest(const fnd::Value& text) {
    if (!text.isString() || text.stringValue().empty()) return {};
    return fnd::Digest::md5Hex(text.stringValue());
}

void VOZedor::saveFlashScreenForPath(const fnd::Value& address, const fnd::Value& expectedSHA1) {
    if (!address.isString()) return;
    const std::string& url = address.stringValue();
    auto defaults = fnd::UserDefaults::standard();
    if (url == "clear") {
        defaults->removeObjectForKey(kFlashImagePathStr);
        return;
    }
    fnd::Log::info("FlashScreen : " + url);
    std::string expected = expectedSHA1.isString() ? expectedSHA1.stringValue() : std::string();
    std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char c) { return std::tolower(c); });
    // The hash names the file: without a proper one there is nothing to store or verify.
    if (!isLowerHex40(expected)) {
        fnd::Log::warn("FlashScreen: no usable SHA-1 for the splash picture");
        return;
    }
    std::string fileName = expected + "." + pictureExtension(url);
    fs::path folder = fnd::Sandbox::home() / "Documents" / "FlashImagePath";
    fnd::Files::ensureDirectory(folder);
    fs::path local = folder / fileName;

    if (auto bytes = fnd::Files::readFile(local)) {
        if (sha1(*bytes) == expected) {
            defaults->setObject(fileName, kFlashImagePathStr);
            return;
        }
        fnd::Log::info("sha1 不匹配 需更换新闪屏\n " + local.string());
        std::error_code ec;
        fs::remove(local, ec);
    }

    auto mark = FlashDownloadMark::take(fileName);
    if (!mark) return;  // the download under way names the picture once it is verified
    fs::path partial = folder / (fileName + ".download");
    flashClient()->download(url, partial, [partial, local, fileName, expected, mark](const net::HttpResult& result) {
        keepDownloadedFlashScreen(result, partial, local, fileName, expected);
    });
}

double VOZedor::levelPicHeightWithPicURL(const fnd::Value& address) {
    if (!address.isString() || address.stringValue().empty()) return 15;
    std::string path = address.stringValue();
    auto slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.size() < 6) return 15;
    std::string two = last.substr(last.size() - 6, 2);
    if (!std::isdigit(static_cast<unsigned char>(two[0]))) return 15;
    int n = std::atoi(two.c_str());
    return n < 15 ? 15 : n;
}

std::string VOZedor::jiexi(const std::string& name, const fnd::Value& address) {
    if (!address.isString() || address.stringValue().empty() || name.empty()) return {};
    static const std::regex special(R"([.^$|()\[\]{}*+?\\/])");
    std::string escaped = std::regex_replace(name, special, R"(\$&)");
    try {
        std::regex pattern("(^|&|\\?)+" + escaped + "=+([^&]*)(&|$)", std::regex::icase);
        std::smatch match;
        const std::string& text = address.stringValue();
        if (std::regex_search(text, match, pattern)) return match[2].str();
    } catch (const std::regex_error&) {
    }
    return {};
}

void VOZedor::goToAppStore() { ui::Application::shared().openURL(voZedorSetting("AppStoreURL")); }

}  // namespace zarv
