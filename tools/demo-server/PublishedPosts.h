#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Request.h"

namespace demo {

class DemoServer;

// What the app published through the demo server: new and edited posts ("topic/edit.json"),
// campaign entries ("act/join.json") and video posts ("topic/video.json"), kept with the
// parameters they came with. Once attached, "topic/myTopic.json" lists the kept posts of the asking
// user (newest first, under `myTopic`: `id`, `title`, `pics` [{`mid`: firstpic}]; a video post with
// `type` 4, `c` its text, `pics` [{`mid`: videopic}] and `video` {`mid`}) beside the data file's
// answer, and "act/home.json" carries `me` when that user has joined the campaign.
// A post is kept when its request arrives, also when its answer is held. Thread-safe.
class PublishedPosts {
public:
    struct Post {
        int64_t id = 0;
        std::string path;  // "topic/edit.json", "act/join.json", "topic/video.json"
        Params params;     // as last sent (an edit replaces them)
        int edits = 0;     // times an edit replaced it
        std::string param(const std::string& key) const;
    };

    static constexpr int64_t kFirstId = 90001;

    PublishedPosts();
    ~PublishedPosts();
    PublishedPosts(const PublishedPosts&) = delete;
    PublishedPosts& operator=(const PublishedPosts&) = delete;

    // Answers the five paths on api (replacing their scripts).
    void attach(DemoServer& api);
    std::vector<Post> posts() const;
    std::vector<Post> postsFor(const std::string& path) const;
    // Answers to the three publishing paths go out this much later (the post is kept at once).
    void setAnswerDelay(std::chrono::milliseconds delay);
    // Forgets every kept post.
    void clear();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace demo
