#pragma once

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Publish/SendQueueDatabase.h"
#include "UploadService.h"
#include "foundation/Digest.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "ui/StatusBarNotice.h"

namespace zarv::test {

// Rows read back with the sqlite3 interface itself, every value as text ("NULL" for null).
inline std::vector<std::vector<std::string>> readQueueRows(const char* sql) {
    sqlite3* handle = nullptr;
    std::vector<std::vector<std::string>> rows;
    const auto db = SendQueueDatabase::filePaths() / SendQueueDatabase::kDatabaseName;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        ADD_FAILURE() << "cannot open " << db;
        return rows;
    }
    sqlite3_busy_timeout(handle, 5000);  // the queue may be writing
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(handle);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// What the app published (posts, video posts and campaign entries) and the demo server took, in
// arrival order: the requests that no scripted reply answered (a post is kept when its request
// arrives, also when its answer is held).
class PublishedRecord {
public:
    struct Post {
        std::string path;
        demo::Params params;  // query and form together
        std::string param(const std::string& key) const {
            auto it = params.find(key);
            return it == params.end() ? std::string() : it->second;
        }
    };

    void attach(demo::DemoServer& server) {
        for (const char* path : {"topic/edit.json", "act/join.json", "topic/video.json"})
            server.onRequest(path, [this, path = std::string(path)](const demo::Request& r) {
                Post post{path, r.query};
                for (const auto& [k, v] : r.form) post.params.emplace(k, v);
                std::lock_guard lock(mutex_);
                posts_.push_back(std::move(post));
                return demo::Reply::fromData();  // the server's own answer
            });
    }
    std::vector<Post> postsFor(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<Post> out;
        for (const auto& post : posts_)
            if (post.path == path) out.push_back(post);
        return out;
    }
    std::vector<Post> posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        posts_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Post> posts_;
};

// The app against the demo server and its upload service (on the wall clock moved by
// uploadsAhead), with a record of the posts published, a signed-in user 42 and a record of every
// status-bar notice.
class SendQueueTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        demo::UploadService::Options options{tempDir() / "store"};
        options.clock = [this] { return std::chrono::system_clock::now() + uploadsAhead.load(); };
        uploads = std::make_unique<demo::UploadService>(options);
        uploads->start();
        server.attach(*uploads);
        published.attach(server);
        storeUser(42);
        ui::StatusBarNotice::setShowObserver([this](const std::shared_ptr<ui::StatusBarNotice>& n) { notices.push_back(n); });
    }
    void TearDown() override {
        notices.clear();
        uploads->stop();
        AppTest::TearDown();
    }
    std::vector<std::string> noticeTexts() const {
        std::vector<std::string> out;
        for (auto& n : notices) out.push_back(n->text());
        return out;
    }
    // SHA-1s of the files the app asked the all-in-one check about, in order.
    std::vector<std::string> checkedFiles() {
        std::vector<std::string> out;
        for (auto& r : sent().requestsFor("apiv2/allinone.json")) out.push_back(param(r, "sha1"));
        return out;
    }
    static std::string param(const net::SentRequest& r, const std::string& key) {
        if (auto it = r.query.find(key); it != r.query.end()) return it->second;
        if (auto it = r.form.find(key); it != r.form.end()) return it->second;
        return "";
    }
    static std::string sha1(const std::string& bytes) { return fnd::Digest::sha1Hex(bytes); }

    // How far the upload service's clock runs ahead of the wall clock.
    std::atomic<std::chrono::system_clock::duration> uploadsAhead{std::chrono::system_clock::duration::zero()};
    std::unique_ptr<demo::UploadService> uploads;
    PublishedRecord published;
    std::vector<std::shared_ptr<ui::StatusBarNotice>> notices;
};

}  // namespace zarv::test
