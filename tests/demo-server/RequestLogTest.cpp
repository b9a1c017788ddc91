// The request log alone: what it keeps of the requests' bodies.

#include <gtest/gtest.h>

#include <string>

#include "RequestLog.h"

namespace {

demo::Request post(const std::string& path, size_t bytes) {
    demo::Request r;
    r.method = "POST";
    r.path = path;
    r.body = "t=" + std::string(bytes - 2, 'b');
    r.form.emplace("t", std::string(bytes - 2, 'b'));
    r.form.emplace("tid", "20001");
    return r;
}

// Past 16 MiB of what the requests carried, the oldest requests' bodies and long form values are
// let go, their paths and short fields kept; the latest keep theirs whole.
TEST(RequestLogTest, KeepsTheLatestBodiesWithin16MiB) {
    demo::RequestLog log;
    constexpr size_t kBody = 256 * 1024;
    // Each carries its body and its form: "t", its value, "tid" and "20001".
    const size_t fitting = demo::RequestLog::kContentBytes / (kBody + 1 + (kBody - 2) + 3 + 5);
    for (size_t i = 0; i < fitting + 3; ++i) log.add(post("topic/edit.json", kBody));
    const auto all = log.all();
    ASSERT_EQ(all.size(), fitting + 3);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const bool shed = i < 3;
        EXPECT_EQ(all[i].body.size(), shed ? 0u : kBody);
        EXPECT_EQ(all[i].param("t").size(), shed ? 0u : kBody - 2);
        EXPECT_EQ(all[i].param("tid"), "20001");
        EXPECT_EQ(all[i].path, "topic/edit.json");
    }
}

}  // namespace
