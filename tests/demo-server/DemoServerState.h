// The demo server's state as the app changes it: a server on the demo data with an upload service,
// each test's own, and the calls its tests make of it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"
#include "RawConnection.h"
#include "UploadService.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"

namespace demo::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A PNG head of the given size (enough for the server to know the picture's size).
inline std::string pngHead(uint32_t w, uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
    return png;
}

class DemoServerStateTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        demo::UploadService::Options uploadOptions{tempDir() / "uploads"};
        uploadOptions.clock = [this] { return std::chrono::system_clock::now() + uploadsAhead_.load(); };
        uploads_ = std::make_unique<demo::UploadService>(uploadOptions);
        uploads_->start();
        server_ = makeServer({});
    }
    void TearDown() override {
        uploads_->stop();  // it asks the server who a token is
        server_.reset();
        uploads_.reset();
        ZarvTest::TearDown();
    }

    std::unique_ptr<DemoServer> makeServer(const fs::path& stateDir,
                                           std::function<std::chrono::system_clock::time_point()> clock = {}) {
        DemoServer::Options options{DemoServer::defaultDataDir()};
        options.stateDir = stateDir;
        options.clock = std::move(clock);
        options.mediaSource = [this](int64_t mid) { return uploads_->mediaFile(mid); };
        auto server = std::make_unique<DemoServer>(options);
        server->start();
        server->attach(*uploads_);
        return server;
    }

    static json send(DemoServer& server, const Query& call) { return demo::test::send(server, call); }
    json send(const Query& call) { return send(*server_, call); }
    // The attachment of a call that must succeed.
    json ok(const Query& call) { return demo::test::ok(*server_, call); }

    static std::vector<int64_t> ids(const json& list, const char* key = "id") {
        std::vector<int64_t> out;
        for (const auto& item : list) out.push_back(item.value(key, int64_t{0}));
        return out;
    }
    static bool contains(const std::vector<int64_t>& list, int64_t id) { return std::count(list.begin(), list.end(), id) > 0; }
    std::vector<int64_t> feedPostIds(DemoServer& server) {
        std::vector<int64_t> out;
        json page = send(server, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
        for (const auto& row : page["datas"])
            if (row["f"] == 1) out.push_back(row["topic"]["id"]);
        return out;
    }
    // Stores a picture on the upload service; its id from the all-in-one check as the app asks it.
    int64_t upload(DemoServer& server, const std::string& picture) {
        uploads_->storeFile(picture);
        const json check = send(server, get(demo::UploadService::kAllInOnePath, {{"sha1", fnd::Digest::sha1Hex(picture)},
                                                                                  {"size", std::to_string(picture.size())},
                                                                                  {"suffix", "png"}}));
        EXPECT_EQ(check["attachment"]["status"], 1);
        return check["attachment"].value("mid", int64_t{0});
    }
    // Uploads the file as the app does for the user (the all-in-one check, then its bytes to the
    // upload service, with the user's token); the media id it was given (0: refused).
    int64_t uploadAs(int64_t uid, const std::string& file) {
        Query check = get(demo::UploadService::kAllInOnePath,
                          {{"sha1", fnd::Digest::sha1Hex(file)}, {"size", std::to_string(file.size())}, {"suffix", "png"}}, uid);
        const json offer = send(*server_, check)["attachment"];
        if (offer.value("status", -1) == 1) return offer.value("mid", int64_t{0});
        const std::string token = uid == kMe ? kMyToken : uid == kXiaolin ? kXiaolinToken : kVisitorToken;
        RawConnection upload(uploads_->port());
        upload.send("POST /" + std::string(demo::UploadService::kUploadPath) + "?uid=" + std::to_string(uid) +
                    "&mid=" + std::to_string(offer.value("mid", int64_t{0})) + "&upid=" + std::to_string(offer.value("upid", int64_t{0})) +
                    "&uploadpos=0 HTTP/1.1\r\nHost:" + offer.value("uploadip", "") + "\r\nContent-Length:" +
                    std::to_string(file.size()) + "\r\ntoken:" + token + "\r\n\r\n" + file);
        EXPECT_TRUE(upload.closedWithin(std::chrono::seconds(20)));
        EXPECT_EQ(upload.received().rfind("HTTP/1.1 200 OK", 0), 0u) << upload.received();
        return offer.value("mid", int64_t{0});
    }
    // The HTTP status of "media/<mid>" asked with the token (none: as the player and the web view
    // ask), and its bytes when 200.
    std::pair<int, std::string> readMedia(int64_t mid, const std::string& token = {}) {
        httplib::Client client("127.0.0.1", server_->port());
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("token", token);
        auto res = client.Get("/media/" + std::to_string(mid), headers);
        if (!res) return {0, {}};
        return {res->status, res->status == 200 ? res->body : std::string()};
    }

    // Publishes a post with one uploaded picture as its cover, the picture's id from the
    // all-in-one check as the app asks it; the post's id.
    // extra: further parameters of the publishing request.
    int64_t publish(DemoServer& server, const std::string& title, int64_t uid = kMe, const httplib::Params& extra = {}) {
        const int64_t mid = upload(server, pngHead(640, 480) + title);
        httplib::Params params{{"title", title},
                               {"ti", "1_ZARVT_" + title + "的正文_ZARVTC_2_ZARVT_" + std::to_string(mid)},
                               {"type", "1"},
                               {"tabids", "21"},
                               {"firstpic", std::to_string(mid)}};
        params.insert(extra.begin(), extra.end());
        json answer = send(server, post("topic/edit.json", params, uid));
        EXPECT_EQ(answer["status"], 200) << answer.dump();
        return answer["attachment"].value("tid", int64_t{0});
    }

    // An operation that changes the state, with the read that shows it.
    struct Operation {
        const char* name;
        Query read;
        Query act;
        std::function<void(const json& before, const json& after, const json& answer)> check;
    };
    // Each operation in turn: read, act, read again, and check what changed.
    void expectEachChangesItsRead(const std::vector<Operation>& operations) {
        for (const auto& c : operations) {
            SCOPED_TRACE(c.name);
            const json before = ok(c.read);
            const json answer = send(c.act);
            EXPECT_EQ(answer["status"], 200) << answer.dump();
            c.check(before, ok(c.read), answer);
        }
    }

    std::unique_ptr<demo::UploadService> uploads_;
    std::unique_ptr<DemoServer> server_;
    // How far the upload service's clock runs ahead of the wall clock (a test moves it).
    std::atomic<std::chrono::system_clock::duration> uploadsAhead_{std::chrono::system_clock::duration::zero()};
};

}  // namespace demo::test
