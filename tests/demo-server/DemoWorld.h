// The demo data read as one world, for the tests that check every page agrees with it: the data's
// static answers, the posts among them, and the demo server on the data (started once; the tests
// of the world only read).
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"

namespace demo::world {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline const fs::path kData = ZARV_DEMO_DATA_DIR;

inline json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

struct DataFile {
    std::string name;  // relative to the data folder
    json body;
};

// Every JSON answer of the folder besides the seed (pictures, pages and videos are no JSON).
inline const std::vector<DataFile>& staticFiles() {
    static const std::vector<DataFile> files = [] {
        std::vector<DataFile> all;
        for (const auto& entry : fs::recursive_directory_iterator(kData)) {
            if (!entry.is_regular_file()) continue;
            const fs::path relative = fs::relative(entry.path(), kData);
            if (*relative.begin() == "seed") continue;
            const std::string ext = relative.extension().string();
            if (ext != ".json" && !ext.empty()) continue;
            json body = readJson(entry.path());
            if (!body.is_discarded()) all.push_back({relative.generic_string(), std::move(body)});
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return all;
    }();
    return files;
}

// A post as a page shows it: a title, its author and its id.
inline bool isPost(const json& o) {
    return o.is_object() && o.contains("title") && o.contains("user") && o["user"].is_object() &&
           o["user"].contains("uid") && (o.contains("tid") || o.contains("id"));
}

template <typename Match, typename Visit>
void eachObject(const json& node, const Match& match, const Visit& visit) {
    if (node.is_object()) {
        if (match(node)) {
            visit(node);
            if (isPost(node)) return;  // a post's own replies and tags are not posts
        }
        for (const auto& [key, value] : node.items()) eachObject(value, match, visit);
    } else if (node.is_array()) {
        for (const auto& value : node) eachObject(value, match, visit);
    }
}

// A post as a list row shows it, by its title or by its words alone (the video lists).
inline bool isPostRow(const json& o) {
    return isPost(o) || (o.is_object() && o.contains("des") && o.contains("user") && o["user"].is_object() &&
                         o["user"].contains("uid") && (o.contains("tid") || o.contains("id")));
}

inline int64_t postId(const json& o) { return o.contains("tid") ? o["tid"].get<int64_t>() : o["id"].get<int64_t>(); }

// What each source says of one field of one post: the value, and where it was said.
using Sayings = std::map<std::string, std::set<std::string>>;

inline std::string describe(const Sayings& sayings) {
    std::string text;
    for (const auto& [value, where] : sayings) {
        text += "\n    \"" + value + "\" in";
        for (const auto& file : where) text += " " + file;
    }
    return text;
}

class DemoWorld : public ::testing::Test {
protected:
    static json seed(const char* table) { return readJson(kData / "seed" / table); }
    // The demo server on the data, for what its answers make of the seed (started once; the
    // world's tests only read).
    static demo::DemoServer& server() {
        static demo::DemoServer* running = [] {
            auto* made = new demo::DemoServer(demo::DemoServer::Options{kData});
            made->start();
            return made;
        }();
        return *running;
    }
};

}  // namespace demo::world
