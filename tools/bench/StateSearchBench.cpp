// Searches of the demo server's state at their worst beside the app's ordinary requests: a state
// folder holding 10,000 users, 10,000 posts and 10,000 items beside the seed's, every text as long
// as its limit allows (a nick of 20 letters, a post's title of 100 and its words of 1,000, an
// item's name of 30), each of 'a' and a closing 'b', so that every run of three letters of the
// keywords below is in every row;
// the keywords: the longest a search takes (49 'a' and a 'b': 50; the next rounds a letter 'a'
// shorter each), and one letter ('a', then 'b', 'A', 'B'), which no index holds.
// - The processor time of one search of each kind alone (the state's whole answer on this thread:
//   people, posts, posts and goods, goods, items), each round's keyword new to the state, so that no
//   page or count kept from another answers it: for the note.
// - Four searches at once of each kind and keyword, each asked again as soon as it is answered, for
//   5 s, while the searcher changes a nick and hooks an item every 20 ms (so that no list is kept
//   for long) and another client asks for a post's page (which counts a view) and a data file every
//   50 ms over the server's port: those requests answered with a median of 100 ms at most and none
//   past 1 s. And every search answered (none refused busy within the default budget of work).
// The program prints the figures and exits non-zero when a target is missed.
//   build/tools/bench/zarv-bench-state-search

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DataFolder.h"
#include "DemoServer.h"
#include "state/ServerState.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr int kAtOnce = 4;
constexpr double kMedianTargetMs = 100;
constexpr double kWorstTargetMs = 1000;
constexpr auto kCaseTime = std::chrono::seconds(5);

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

std::string filled(size_t length) {
    std::string text(length, 'a');
    text.back() = 'b';
    return text;
}

// The state folder: the seed's, then the rows above written with SQLite alone (its triggers keep
// the search indexes).
void fill(const std::filesystem::path& dir) {
    {
        demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
        options.stateDir = dir;
        demo::DemoServer seeding(options);
        seeding.start();
        seeding.stop();
    }
    sqlite3* db = nullptr;
    check(sqlite3_open((dir / "state.sqlite").c_str(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* card = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT card FROM posts WHERE id = 20101", -1, &card, nullptr), db);
    check(sqlite3_step(card), db);
    const std::string cardText = reinterpret_cast<const char*>(sqlite3_column_text(card, 0));
    sqlite3_finalize(card);
    sqlite3_stmt* user = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO users VALUES(?, ?, '', 1, '', '', 1, '', '', 0, 0, 0, '')", -1, &user, nullptr), db);
    sqlite3_stmt* post = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base,"
                             " reply_base, collect_base, card) VALUES(?, ?, 4, ?, ?, ?, 1, 11, 0, 0, 0, ?)",
                             -1, &post, nullptr),
          db);
    sqlite3_stmt* item = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?, 0, ?)", -1, &item, nullptr), db);
    const std::string nick = filled(20), title = filled(100), words = filled(1000);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (int i = 0; i < kRows; ++i) {
        // Nicks are each their own: the last letters name the row.
        const std::string own = filled(14) + std::to_string(100000 + i);
        sqlite3_bind_int64(user, 1, 3000000 + i);
        sqlite3_bind_text(user, 2, own.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(user), db);
        sqlite3_reset(user);
        sqlite3_bind_int64(post, 1, 3000000 + i);
        sqlite3_bind_int64(post, 2, 3000000 + i);
        sqlite3_bind_text(post, 3, title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(post, 4, words.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(post, 5, now - 60000LL * (i + 1));
        sqlite3_bind_text(post, 6, cardText.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(post), db);
        sqlite3_reset(post);
        const std::string doc = nlohmann::json{{"name", filled(30)}, {"head", ""}, {"hooked", 0}, {"trend", 0}, {"by", 3000000 + i}}.dump();
        sqlite3_bind_int64(item, 1, 3000000 + i);
        sqlite3_bind_text(item, 2, doc.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(item), db);
        sqlite3_reset(item);
    }
    for (sqlite3_stmt* s : {user, post, item}) sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

struct Search {
    const char* kind;
    std::string path;
    std::string key;  // the keyword's parameter
};

const std::vector<Search>& searches() {
    static const std::vector<Search> all = {
        {"people", "user/seach.json", "c"},
        {"posts", "tab/seach.json", "c"},
        {"posts and goods", "home/seach.json", "c"},
        {"goods", "product/seach.json", "c"},
        {"items", "article/official.json", "name"},
    };
    return all;
}

// Writes to the tables the searches read (a nick, an item hooked, a post's views), so that no
// list page or count kept from an earlier answer answers the next search.
void forgetLists(demo::ServerState& state, int round) {
    const auto write = [&](const std::string& path, demo::Params params) {
        demo::Request request;
        request.method = "POST";
        request.path = path;
        request.form = std::move(params);
        request.headers.emplace("token", "demo-mobile-7c3e1a9f52");
        const auto reply = state.answer(request);
        if (!reply || reply->body.find("\"status\":200") == std::string::npos) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), reply ? reply->body.c_str() : "no answer");
            std::exit(2);
        }
    };
    write("user/edit.json", {{"nick", "王小曼" + std::to_string(round)}});
    write("article/attention.json", {{"articleid", std::to_string(3000000 + round)}, {"type", "1"}});
    write("topic/info.json", {{"tid", "20101"}});
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5))];
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("zarv-bench-state-search-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    fill(dir);
    constexpr int kVariants = 4;
    const auto keywordOf = [](bool longest, int round) {
        static const char* const letters[kVariants] = {"a", "b", "A", "B"};
        return longest ? std::string(49 - round % kVariants, 'a') + "b" : std::string(letters[round % kVariants]);
    };
    const std::vector<std::pair<const char*, bool>> keywords = {{"the longest keyword", true}, {"one letter", false}};
    bool met = true;

    // One search of each kind alone: the processor time of the state's answer.
    {
        demo::DataFolder data{demo::DemoServer::defaultDataDir()};
        demo::ServerState::Options options;
        options.dataDir = demo::DemoServer::defaultDataDir();
        options.stateDir = dir;
        demo::ServerState state(
            options,
            [&](const demo::Request& r) -> std::optional<std::string> {
                auto entry = data.read(r.path, "http://127.0.0.1:1/");
                if (entry.result != demo::DataFolder::Result::Found) return std::nullopt;
                return entry.bytes;
            },
            [] { return std::string("http://127.0.0.1:1/"); });
        std::printf("the processor time of one search alone (over %d users, posts and items at their longest texts):\n", kRows);
        for (const auto& [keywordName, longest] : keywords)
            for (const auto& search : searches()) {
                std::vector<double> times;
                int64_t total = -1;
                for (int round = 0; round < kVariants; ++round) {
                    forgetLists(state, round);
                    demo::Request request;
                    request.method = "GET";
                    request.path = search.path;
                    request.query = {{search.key, keywordOf(longest, round)}, {"start", "0"}, {"size", "20"}};
                    const double before = threadCpuMs();
                    const auto reply = state.answer(request);
                    times.push_back(threadCpuMs() - before);
                    const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
                    if (!body.is_object() || body.value("status", 0) != 200) {
                        std::printf("  %s, %s: NOT answered: %s\n", search.kind, keywordName, reply ? reply->body.c_str() : "nothing");
                        met = false;
                        break;
                    }
                    const auto& found = body["attachment"];
                    for (const char* key : {"total", "ttotal", "ptotal"})
                        if (found.contains(key)) total = std::max(total, found[key].get<int64_t>());
                }
                std::printf("  %s, %s: %.2f ms (median of %d), %lld found\n", search.kind, keywordName, percentile(times, 0.5),
                            kVariants, static_cast<long long>(total));
            }
    }

    // Four at once of each kind beside the app's requests.
    demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
    options.stateDir = dir;
    demo::DemoServer server(options);
    server.start();
    for (const auto& [keywordName, longest] : keywords) {
        std::atomic<bool> running{true};
        std::atomic<int> answered{0}, refused{0};
        std::vector<std::thread> searchers;
        for (const auto& search : searches())
            for (int i = 0; i < kAtOnce; ++i)
                searchers.emplace_back([&, search, i, longest = longest] {
                    httplib::Client client("127.0.0.1", server.port());
                    client.set_read_timeout(30, 0);
                    for (int round = i; running; ++round) {
                        auto res = client.Get("/" + search.path,
                                              httplib::Params{{search.key, keywordOf(longest, round)}, {"start", "0"}, {"size", "20"}},
                                              httplib::Headers{});
                        const auto body = nlohmann::json::parse(res ? res->body : "", nullptr, false);
                        (body.is_object() && body.value("status", 0) == 200 ? answered : refused)++;
                    }
                });
        // The searcher's writes: a nick changed, an item hooked and let go of.
        searchers.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port());
            const httplib::Headers token{{"token", "demo-mobile-7c3e1a9f52"}};
            for (int round = 0; running; ++round) {
                client.Post("/user/edit.json", token, httplib::Params{{"nick", "王小曼" + std::to_string(round % 100)}});
                client.Post("/article/attention.json", token,
                            httplib::Params{{"articleid", std::to_string(3000000 + round % kRows)}, {"type", round % 2 ? "2" : "1"}});
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::vector<double> latencies;
        int failed = 0;
        const auto end = Clock::now() + kCaseTime;
        for (int round = 0; Clock::now() < end; ++round) {
            const auto start = Clock::now();
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(30, 0);
            auto res = round % 2 ? client.Get("/topic/info.json?tid=20101") : client.Get("/versionupdateinfo.json");
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!res || res->status != 200) ++failed;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
        }
        running = false;
        for (auto& t : searchers) t.join();
        const double median = percentile(latencies, 0.5), worst = percentile(latencies, 1.0);
        const bool caseMet = median <= kMedianTargetMs && worst <= kWorstTargetMs && failed == 0 && refused == 0;
        met = met && caseMet;
        std::printf("four searches at once of each kind, %s: %d searches answered, %d not; the app's %zu requests beside: median %.1f ms, "
                    "worst %.1f ms, %d failed (target median at most %.0f ms, worst at most %.0f ms): %s\n",
                    keywordName, answered.load(), refused.load(), latencies.size(), median, worst, failed, kMedianTargetMs,
                    kWorstTargetMs, caseMet ? "met" : "NOT MET");
    }
    server.stop();
    std::filesystem::remove_all(dir);
    return met ? 0 : 1;
}
