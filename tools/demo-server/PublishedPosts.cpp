/*
 * Keeps in memory what the publishing requests carry and shows it again in the listing and
 * campaign answers. attach() registers handlers that share one Impl with the object: the
 * publishing ones store a post through keep(), the other two start from the data file's envelope
 * and merge the kept posts into it on each request. The list, the id counter and the delay are
 * guarded by the one mutex in Impl.
 */
#include "PublishedPosts.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "DataFolder.h"
#include "DemoServer.h"
#include "Reply.h"

namespace demo {

namespace {

// Reads a leading number: "12ab" gives 12, while text with none gives 0, which the checks for a
// positive id take as absent.
int64_t number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The data file's envelope for path, or an empty successful one.
nlohmann::json dataEnvelope(const DemoServer& api, const std::string& path) {
    if (!api.dataDir().empty()) {
        auto entry = DataFolder(api.dataDir()).read(path, api.baseUrl());
        if (entry.result == DataFolder::Result::Found) {
            // Parsing without exceptions yields a discarded value on bad JSON, which is not an
            // object, so the empty envelope below is used.
            auto parsed = nlohmann::json::parse(entry.bytes, nullptr, false);
            if (parsed.is_object()) return parsed;
        }
    }
    return {{"status", 200}, {"message", ""}, {"attachment", nlohmann::json::object()}};
}

}  // namespace

std::string PublishedPosts::Post::param(const std::string& key) const {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}

struct PublishedPosts::Impl {
    mutable std::mutex mutex;
    std::vector<Post> posts;
    int64_t nextId = kFirstId;
    std::chrono::milliseconds delay{0};

    static Params paramsOf(const Request& r) {
        Params all = r.query;
        // emplace leaves an existing key alone, so a query parameter wins over a form field of the
        // same name.
        for (const auto& [k, v] : r.form) all.emplace(k, v);
        return all;
    }

    Reply keep(const Request& r, const std::string& path) {
        std::lock_guard lock(mutex);
        auto reply = keepLocked(r, path);
        return delay.count() > 0 ? reply.delayed(delay) : reply;
    }

    // Expects the mutex to be held, as keep() does. An edit whose tid is already kept replaces
    // that post's parameters in place, so the post keeps its position in the list; any other
    // request appends a post.
    Reply keepLocked(const Request& r, const std::string& path) {
        auto params = paramsOf(r);
        const int64_t tid = number(r.param("tid"));
        if (path == "topic/edit.json" && tid > 0) {
            for (auto& p : posts) {
                if (p.id != tid) continue;
                p.params = params;
                ++p.edits;
                return Reply::envelope(200, "发布成功", {{"tid", tid}});
            }
        }
        Post post;
        // Without a positive tid the id comes from the counter: 90001 for the first, then 90002. A
        // given tid is kept as it is and uses up no number.
        post.id = tid > 0 ? tid : nextId++;
        post.path = path;
        post.params = std::move(params);
        posts.push_back(post);
        if (path == "topic/edit.json") return Reply::envelope(200, "发布成功", {{"tid", post.id}});
        return Reply::envelope(200, "发布成功", {{"id", post.id}});
    }
};

PublishedPosts::PublishedPosts() : impl_(std::make_shared<Impl>()) {}
PublishedPosts::~PublishedPosts() = default;

void PublishedPosts::attach(DemoServer& api) {
    // The handlers own a share of Impl, so the kept posts stay valid for them even after this
    // object is destroyed.
    auto impl = impl_;
    for (const char* path : {"topic/edit.json", "act/join.json", "topic/video.json"})
        api.onRequest(path, [impl, path = std::string(path)](const Request& r) { return impl->keep(r, path); });

    DemoServer* server = &api;
    api.onRequest("topic/myTopic.json", [impl, server](const Request& r) {
        auto envelope = dataEnvelope(*server, "topic/myTopic.json");
        auto mine = nlohmann::json::array();
        {
            std::lock_guard lock(impl->mutex);
            for (auto it = impl->posts.rbegin(); it != impl->posts.rend(); ++it) {
                if (it->path == "act/join.json" || it->param("uid") != r.param("uid")) continue;
                // A video post: type 4, its text as `c`, its cover as the picture.
                const bool video = it->path == "topic/video.json";
                nlohmann::json post{{"id", it->id}, {"title", it->param("title")}, {"pics", nlohmann::json::array()}};
                if (video) {
                    post["type"] = 4;
                    post["c"] = it->param("des");
                    post["video"] = {{"mid", number(it->param("videomid"))}};
                }
                if (const int64_t cover = number(it->param(video ? "videopic" : "firstpic")); cover > 0)
                    post["pics"].push_back({{"mid", cover}});
                mine.push_back(post);
            }
        }
        // The posts of the demo data follow the ones published in this run.
        const auto& attachment = envelope["attachment"];
        if (attachment.is_object() && attachment.contains("myTopic") && attachment["myTopic"].is_array())
            for (const auto& post : attachment["myTopic"]) mine.push_back(post);
        // A negative start is raised to 0 before the cast, which would otherwise make it a huge
        // index. With 12 posts, start=10 and no size, the size is 10 and the page holds the last
        // two, while total still says 12.
        const auto start = static_cast<size_t>(std::max<int64_t>(0, number(r.param("start"))));
        const int64_t askedSize = number(r.param("size"));
        const auto size = static_cast<size_t>(askedSize > 0 ? askedSize : 10);
        auto page = nlohmann::json::array();
        for (size_t i = start; i < mine.size() && page.size() < size; ++i) page.push_back(mine[i]);
        if (!envelope["attachment"].is_object()) envelope["attachment"] = nlohmann::json::object();
        envelope["attachment"]["myTopic"] = page;
        envelope["attachment"]["total"] = mine.size();
        return Reply::json(envelope);
    });
    api.onRequest("act/home.json", [impl, server](const Request& r) {
        auto envelope = dataEnvelope(*server, "act/home.json");
        std::lock_guard lock(impl->mutex);
        // Entries are walked oldest first and each match overwrites `me`, so the latest one is
        // shown.
        for (const auto& post : impl->posts) {
            if (post.path != "act/join.json" || post.param("actid") != r.param("actid") ||
                post.param("uid") != r.param("uid"))
                continue;
            if (!envelope["attachment"].is_object()) envelope["attachment"] = nlohmann::json::object();
            envelope["attachment"]["me"] = {{"joinid", post.id}, {"mid", number(post.param("mid"))}, {"c", post.param("c")}};
        }
        return Reply::json(envelope);
    });
}

std::vector<PublishedPosts::Post> PublishedPosts::posts() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->posts;
}

void PublishedPosts::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->delay = delay;
}

// The id counter starts over too, so ids given out before are used again; the answer delay stays.
void PublishedPosts::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->posts.clear();
    impl_->nextId = kFirstId;
}

std::vector<PublishedPosts::Post> PublishedPosts::postsFor(const std::string& path) const {
    std::vector<Post> out;
    for (auto& p : posts())
        if (p.path == path) out.push_back(p);
    return out;
}

}  // namespace demo
