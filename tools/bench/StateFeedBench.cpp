// Pages of the home feed answered from the demo server's state holding 250,100 posts in a state
// folder (the whole answer: route, one transaction, the posts with their counted likes, replies
// and favourites, the data file's head, the JSON text; the first page also counts what the viewer
// missed and saves the visit).
// - The first page should take at most 2 ms (the median of the rounds below).
// - A page at depth 250,000, reached as the app reaches it (the page before it was asked first,
//   outside the time), should cost what the first page does: the median of the rounds' ratios
//   (depth / first, asked in pairs) at most 1.5.
// For reference, the first page's rows read with SQLite's C interface alone (the same query, every
// column read), and the page at depth read so by OFFSET. The program prints the figures and exits non-zero when a target is missed.
//   build/tools/bench/zarv-bench-statefeed

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BestOf.h"
#include "DataFolder.h"
#include "DemoServer.h"
#include "state/ServerState.h"

namespace {

constexpr int kPosts = 250100;
constexpr int kPageSize = 20;
constexpr int64_t kDepth = 250000;
constexpr double kTargetMs = 2.0;
constexpr double kDepthRatioTarget = 1.5;
constexpr int kRounds = 200;

// The query the feed runs for its posts.
constexpr const char* kFeedRows =
    "SELECT p.id, p.uid, p.type, p.title, p.summary, p.time, p.card,"
    " p.praise_base + (SELECT COUNT(*) FROM likes l WHERE l.tid = p.id),"
    " p.reply_base + (SELECT COUNT(*) FROM replies r WHERE r.tid = p.id AND r.deleted = 0),"
    " p.collect_base + (SELECT COUNT(*) FROM favourites f WHERE f.tid = p.id),"
    " COALESCE(u.nick, 'Zarv用户'), COALESCE(u.head, ''), COALESCE(u.gender, 0), COALESCE(u.city, ''),"
    " COALESCE(u.level, 1), COALESCE(u.levelpic, '')"
    " FROM posts p LEFT JOIN users u ON u.uid = p.uid"
    " WHERE p.id IN (SELECT id FROM posts WHERE feed = 1 AND deleted = 0 ORDER BY time DESC, id DESC LIMIT ? OFFSET ?)"
    " ORDER BY p.time DESC, p.id DESC";

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

struct Setup {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zarv-bench-statefeed-" + std::to_string(getpid()));
    demo::DataFolder data{demo::DemoServer::defaultDataDir()};
    std::unique_ptr<demo::ServerState> state;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rows = nullptr;

    demo::ServerState::Options options() const {
        demo::ServerState::Options o;
        o.dataDir = demo::DemoServer::defaultDataDir();
        o.stateDir = dir;
        return o;
    }
    std::unique_ptr<demo::ServerState> open() {
        return std::make_unique<demo::ServerState>(
            options(),
            [this](const demo::Request& r) -> std::optional<std::string> {
                auto entry = data.read(r.path, "http://127.0.0.1:1/");
                if (entry.result != demo::DataFolder::Result::Found) return std::nullopt;
                return entry.bytes;
            },
            [] { return std::string("http://127.0.0.1:1/"); });
    }

    Setup() {
        std::filesystem::create_directories(dir);
        state = open();  // seeds the file
        state.reset();
        // 250,100 posts of the feed's authors beside the seed's, each with a like, a reply and a
        // favourite of its own, written with SQLite alone.
        check(sqlite3_open((dir / "state.sqlite").c_str(), &raw), raw);
        check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), raw);
        sqlite3_stmt* card = nullptr;
        check(sqlite3_prepare_v2(raw, "SELECT card FROM posts WHERE id = 20101", -1, &card, nullptr), raw);
        check(sqlite3_step(card), raw);
        const std::string cardText = reinterpret_cast<const char*>(sqlite3_column_text(card, 0));
        sqlite3_finalize(card);
        sqlite3_stmt* post = nullptr;
        check(sqlite3_prepare_v2(raw,
                                 "INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base,"
                                 " reply_base, collect_base, card) VALUES(?, ?, 1, ?, ?, ?, 1, 11, 10, 0, 2, ?)",
                                 -1, &post, nullptr),
              raw);
        sqlite3_stmt* like = nullptr;
        check(sqlite3_prepare_v2(raw, "INSERT INTO likes VALUES(?, 1002, ?)", -1, &like, nullptr), raw);
        sqlite3_stmt* reply = nullptr;
        check(sqlite3_prepare_v2(raw, "INSERT INTO replies(tid, uid, pid, c, time) VALUES(?, 1003, 0, '同款', ?)", -1, &reply, nullptr), raw);
        sqlite3_stmt* favourite = nullptr;
        check(sqlite3_prepare_v2(raw, "INSERT INTO favourites VALUES(?, 1004, ?)", -1, &favourite, nullptr), raw);
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        for (int i = 0; i < kPosts; ++i) {
            const int64_t id = 100000 + i, time = now - 60000LL * (i + 1);
            const std::string title = "第" + std::to_string(i) + "篇：周末在家做的手冲咖啡";
            sqlite3_bind_int64(post, 1, id);
            sqlite3_bind_int64(post, 2, 1001 + i % 5);
            sqlite3_bind_text(post, 3, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(post, 4, "酸度很柔和，有一点坚果的香味，配上自己烤的司康刚刚好。", -1, SQLITE_STATIC);
            sqlite3_bind_int64(post, 5, time);
            sqlite3_bind_text(post, 6, cardText.c_str(), -1, SQLITE_STATIC);
            check(sqlite3_step(post), raw);
            sqlite3_reset(post);
            for (sqlite3_stmt* s : {like, reply, favourite}) {
                sqlite3_bind_int64(s, 1, id);
                sqlite3_bind_int64(s, 2, time + 1000);
                check(sqlite3_step(s), raw);
                sqlite3_reset(s);
            }
        }
        for (sqlite3_stmt* s : {post, like, reply, favourite}) sqlite3_finalize(s);
        check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
        check(sqlite3_prepare_v2(raw, kFeedRows, -1, &rows, nullptr), raw);
        state = open();
        // The pages measured are whole pages of the feed (checked outside the time).
        for (const int64_t start : {int64_t{0}, kDepth - kPageSize, kDepth}) {
            const size_t rowsOnPage = feedRowsOnPage(start);
            if (rowsOnPage != kPageSize) {
                std::fprintf(stderr, "the feed page at %lld holds %zu rows, not %d\n", static_cast<long long>(start), rowsOnPage, kPageSize);
                std::exit(2);
            }
        }
    }
    ~Setup() {
        state.reset();
        sqlite3_finalize(rows);
        sqlite3_close(raw);
        std::filesystem::remove_all(dir);
    }

    static demo::Request feedRequest(int64_t start) {
        demo::Request request;
        request.method = "GET";
        request.path = "home/home101.json";
        request.query = {{"start", std::to_string(start)}, {"size", std::to_string(kPageSize)}, {"type", "0"}, {"uid", "200852"}};
        return request;
    }
    // The whole answer of the state to a feed page.
    size_t statePage(int64_t start) {
        auto reply = state->answer(feedRequest(start));
        if (!reply || reply->body.find("\"status\":200") == std::string::npos) std::abort();
        return reply->body.size();
    }
    // The rows of the state's feed page at start.
    size_t feedRowsOnPage(int64_t start) {
        const auto reply = state->answer(feedRequest(start));
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        if (!body.is_object() || !body["attachment"].is_object() || !body["attachment"]["datas"].is_array()) return 0;
        return body["attachment"]["datas"].size();
    }
    // The same rows with SQLite alone, every column read.
    size_t rawPage(int64_t start) {
        size_t bytes = 0;
        sqlite3_bind_int64(rows, 1, kPageSize);
        sqlite3_bind_int64(rows, 2, start);
        int n = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(rows); ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(rows, c));
        }
        sqlite3_reset(rows);
        if (n != kPageSize) std::abort();
        return bytes;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_StateFeedFirstPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(setup().statePage(0));
}
BENCHMARK(BM_StateFeedFirstPage)->Unit(benchmark::kMicrosecond);

void BM_RawFeedFirstPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(setup().rawPage(0));
}
BENCHMARK(BM_RawFeedFirstPage)->Unit(benchmark::kMicrosecond);

void BM_StateFeedDeepPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        setup().statePage(kDepth - kPageSize);
        state.ResumeTiming();
        benchmark::DoNotOptimize(setup().statePage(kDepth));
    }
}
BENCHMARK(BM_StateFeedDeepPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Setup& s = setup();  // the 250,100 posts are written before any time is taken
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds([&] { return s.statePage(kDepth); }, [&] { return s.statePage(0); }, kRounds,
                                                  [&] { s.statePage(kDepth - kPageSize); });
    const double first = zarv::bench::PairedRounds::median(rounds.baseline, zarv::bench::wallOf) * 1000;
    const double deep = zarv::bench::PairedRounds::median(rounds.measured, zarv::bench::wallOf) * 1000;
    const double ratio = zarv::bench::medianOf(rounds.ratios(zarv::bench::wallOf));
    const double raw = zarv::bench::bestOf([&] {
                           size_t bytes = 0;
                           for (int i = 0; i < 50; ++i) bytes += s.rawPage(0);
                           return bytes;
                       }) / 50 * 1000;
    // What the same page costs read by OFFSET (the rows before it skipped one by one), for reference.
    const double rawDeep = zarv::bench::bestOf([&] { return s.rawPage(kDepth); }) * 1000;
    const bool firstMet = first <= kTargetMs;
    const bool ratioMet = ratio <= kDepthRatioTarget;
    std::printf("first feed page of %d posts: %.3f ms, median of %d (target at most %.0f ms): %s"
                " (its rows with SQLite alone: %.3f ms)\n",
                kPosts, first, kRounds, kTargetMs, firstMet ? "met" : "NOT MET", raw);
    std::printf("feed page at %lld: %.3f ms; median ratio to the first page of %d paired rounds %.2f"
                " (target at most %g): %s\n",
                static_cast<long long>(kDepth), deep, kRounds, ratio, kDepthRatioTarget, ratioMet ? "met" : "NOT MET");
    std::printf("(the page at %lld by OFFSET with SQLite alone: %.3f ms)\n", static_cast<long long>(kDepth), rawDeep);
    return firstMet && ratioMet ? 0 : 1;
}
