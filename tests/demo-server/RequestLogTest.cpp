// The request log alone: a ring of the latest requests, every field counted and long ones cut, its
// bytes charged to the clients that sent them; whole when asked to keep everything.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Ledger.h"
#include "RequestLog.h"

namespace {

using demo::Ledger;
using demo::Request;
using demo::RequestLog;
using demo::RequestLogLimits;

Request post(const std::string& from, const std::string& path, const std::string& value) {
    Request r;
    r.method = "POST";
    r.path = path;
    r.target = "/" + path;
    r.remoteAddress = from;
    r.body = "t=" + value;
    r.form.emplace("t", value);
    r.form.emplace("tid", "20001");
    r.headers.emplace("token", "tok");
    r.form.emplace("i", "0");
    return r;
}

RequestLogLimits ring(size_t entries, size_t bytes) {
    RequestLogLimits limits;
    limits.entries = entries;
    limits.bytes = bytes;
    return limits;
}

// The latest requests stay, within the ring's entries and its bytes (the oldest go first); every
// request is counted, and what the ring holds is charged to the clients that sent it, no more.
TEST(RequestLogTest, KeepsTheLatestRequestsWithinItsEntriesAndBytes) {
    const struct {
        const char* name;
        RequestLogLimits limits;
        size_t kept;
    } cases[] = {
        {"by entries", ring(10, size_t{1} << 20), 10},
        {"by bytes", ring(1000, 12 * RequestLog::footprint(post("127.0.0.2", "topic/edit.json", std::string(900, 'b')))), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ledger = std::make_shared<Ledger>(size_t{32} << 20, 0);
        RequestLog log;
        log.keepWithin(c.limits, ledger);
        for (int i = 0; i < 30; ++i) {
            Request r = post(i % 2 ? "127.0.0.2" : "127.0.0.3", "topic/edit.json", std::string(900, 'b'));
            r.form.find("i")->second = std::to_string(i % 10);
            log.add(std::move(r));
        }
        EXPECT_EQ(log.count(), 30u);
        const auto all = log.all();
        ASSERT_EQ(all.size(), c.kept);
        EXPECT_EQ(all.front().param("i"), std::to_string((30 - c.kept) % 10));
        EXPECT_EQ(all.back().param("i"), "9");
        EXPECT_LE(log.bytes(), c.limits.bytes);
        EXPECT_EQ(ledger->total(), log.bytes());
        size_t fromTwo = 0;
        for (const auto& r : all) fromTwo += r.remoteAddress == "127.0.0.2" ? RequestLog::footprint(r) : 0;
        EXPECT_EQ(ledger->heldBy("127.0.0.2"), fromTwo);
        log.clear();
        EXPECT_EQ(log.count(), 0u);
        EXPECT_EQ(ledger->total(), 0u);
    }
}

// Each field a client sends is counted and cut at the ring's field bound, whatever it is (a key, a
// header's name, the path, a value, the body), and a request keeps its first fields alone; the
// request's other fields stay as they came.
TEST(RequestLogTest, CutsEveryLongFieldAndKeepsTheFirstFields) {
    const std::string longText(64 * 1024, 'k');
    const struct {
        const char* name;
        std::function<void(Request&)> send;
        std::function<size_t(const Request&)> kept;
    } cases[] = {
        {"a form all key", [&](Request& r) { r.form = {{longText, ""}}; }, [](const Request& r) { return r.form.begin()->first.size(); }},
        {"a header's name", [&](Request& r) { r.headers.emplace("x-" + longText, "v"); },
         [](const Request& r) { return r.headers.rbegin()->first.size(); }},
        {"the path", [&](Request& r) { r.path = longText; }, [](const Request& r) { return r.path.size(); }},
        {"the target", [&](Request& r) { r.target = "/" + longText; }, [](const Request& r) { return r.target.size(); }},
        {"the head", [&](Request& r) { r.head = longText; }, [](const Request& r) { return r.head.size(); }},
        {"a query value", [&](Request& r) { r.query = {{"q", longText}}; }, [](const Request& r) { return r.param("q").size(); }},
        {"the body", [&](Request& r) { r.body = longText; }, [](const Request& r) { return r.body.size(); }},
        {"a part", [&](Request& r) { r.parts = {{"f", "a.png", "image/png", longText}}; },
         [](const Request& r) { return r.parts.front().content.size(); }},
        {"a thousand parameters", [&](Request& r) {
             for (int i = 0; i < 1000; ++i) r.query.emplace("p" + std::to_string(i), "v");
         },
         [](const Request& r) { return r.query.size(); }},
    };
    RequestLogLimits limits;
    limits.fieldBytes = 100;
    limits.fields = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestLog log;
        log.keepWithin(limits, nullptr);
        Request r = post("127.0.0.2", "topic/edit.json", "b");
        c.send(r);
        log.add(std::move(r));
        const Request kept = log.all().front();
        EXPECT_EQ(c.kept(kept), std::string(c.name) == "a thousand parameters" ? 20u : 100u);
        EXPECT_LT(log.bytes(), 20 * 1024u);
        EXPECT_EQ(kept.method, "POST");
        EXPECT_EQ(kept.header("token"), "tok");
    }
}

// Asked to keep everything (a test's log, or the program's --request-log), the log keeps every
// request whole and charges no client for it; an upload's body is kept up to its first MiB, all
// of it counted.
TEST(RequestLogTest, KeepsEveryRequestWholeWhenAskedInFull) {
    auto ledger = std::make_shared<Ledger>(size_t{32} << 20, 0);
    RequestLog log;
    log.keepWithin(RequestLogLimits::full(), ledger);
    const std::string written(256 * 1024, 'w');
    for (int i = 0; i < 200; ++i) log.add(post("127.0.0.2", "topic/edit.json", written));
    const auto all = log.all();
    ASSERT_EQ(all.size(), 200u);
    EXPECT_EQ(all.front().param("t"), written);
    EXPECT_EQ(ledger->total(), 0u);

    const uint64_t upload = log.add(post("127.0.0.2", "quoxelupload/v2/upload.json", ""));
    const std::string piece(700 * 1024, 'u');
    log.addBody(upload, piece);
    log.addBody(upload, piece);
    const Request kept = log.last("quoxelupload/v2/upload.json").value();
    EXPECT_EQ(kept.bodyBytes, static_cast<int64_t>(2 * piece.size()));
    EXPECT_EQ(kept.body.size(), RequestLog::kKeptBody);
}

}  // namespace
