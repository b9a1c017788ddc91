// The chat store against SQLite's C interface alone, on the same schema in the same run:
//  - 100,000 messages written through addPrivateChatMessageForArray (call to completion) against
//    the same rows bound and inserted in one transaction; the store should reach at least half
//    the rate;
//  - a page of 20 of one conversation (call to completion) from 1,000,000 stored messages, half of
//    them between the page's two users: the newest page and the page at start 1,000, each under
//    1 ms;
//  - the page of 20 below the message at depth 250,000 of that conversation (read by its time
//    and id) against the newest page, in 101 paired rounds: the median of the rounds' ratios
//    should be at most 1.5, a page at any depth costing what the first does.
// The program prints the figures and exits non-zero when a target is missed.
//   build/tools/bench/zarv-bench-chatstore

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/AppEnvironment.h"
#include "BestOf.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"

namespace {

using Messages = std::vector<std::shared_ptr<zarv::PrivateChatMessageModel>>;

constexpr int kInsertRows = 100000;
constexpr int kStoredRows = 1000000;
constexpr int64_t kSelf = 7, kPeer = 8;

const char* const kTexts[] = {"你好，在吗？", "这款台灯还有货吗", "[微笑]收到，谢谢", "周末一起去看看新品吧",
                              "好的", "价格能再优惠一点吗？", "已经下单了，等收货"};

Messages makeMessages(int count, int64_t firstId) {
    Messages out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto m = std::make_shared<zarv::PrivateChatMessageModel>();
        m->setMessageId(firstId + i);
        const bool pair = i % 2 == 0;
        m->setFromUserId(pair ? (i % 4 == 0 ? kSelf : kPeer) : 100 + i % 997);
        m->setToUserId(pair ? (i % 4 == 0 ? kPeer : kSelf) : kSelf);
        m->setContent(kTexts[i % std::size(kTexts)]);
        m->setMessageType(zarv::kChatMessageTypeText);
        m->setCreateTime(1718601000000 + i / 3);
        m->setStatus(i % 5 == 0 ? 0 : 1);
        out.push_back(std::move(m));
    }
    return out;
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& t) {
    if (t) sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(s, i);
}

// The same rows bound one by one and inserted in one transaction.
void rawInsert(sqlite3* db, const Messages& rows) {
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO PrivateMessageTable VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &s, nullptr), db);
    for (const auto& m : rows) {
        sqlite3_bind_int64(s, 1, m->messageId());
        sqlite3_bind_int64(s, 2, m->fromUserId());
        sqlite3_bind_int64(s, 3, m->toUserId());
        bindText(s, 4, m->content());
        const auto& ex = m->excontent();
        if (ex.isString()) sqlite3_bind_text(s, 5, ex.stringValue().data(), static_cast<int>(ex.stringValue().size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(s, 5);
        sqlite3_bind_int64(s, 6, m->messageType());
        sqlite3_bind_int64(s, 7, m->createTime());
        sqlite3_bind_int64(s, 8, m->status());
        sqlite3_bind_int64(s, 9, m->local());
        sqlite3_bind_int64(s, 10, m->soundPlay());
        bindText(s, 11, m->sendFailedStr());
        sqlite3_bind_int64(s, 12, m->reserveInt1());
        sqlite3_bind_int64(s, 13, m->reserveInt2());
        sqlite3_bind_int64(s, 14, m->reserveLonglong1());
        sqlite3_bind_int64(s, 15, m->reserveLonglong2());
        bindText(s, 16, m->reserveText1());
        bindText(s, 17, m->reserveText2());
        check(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT");
}

struct Setup {
    std::filesystem::path dir;
    std::shared_ptr<zarv::QAVDatabaseUtil> store;
    sqlite3* raw = nullptr;
    // Whether the store holds the million messages the page rounds read (an insert round empties it).
    bool pagesFilled = false;
    Messages rows;

    Setup() {
        dir = std::filesystem::temp_directory_path() / ("zarv-bench-chatstore-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("ZARV_LOG_LEVEL", "warn", 1);
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        fnd::Sandbox::setHome(dir / "home");
        fnd::UserDefaults::standard()->setInteger(kSelf, "selfuid");
        store = zarv::AppEnvironment::current().chatStore();
        if (!store->isOpen()) std::abort();
        // The raw file gets the store's own schema, indexes included.
        const auto rawPath = dir / "raw.db";
        sqlite3_open(rawPath.c_str(), &raw);
        sqlite3* copyFrom = nullptr;
        sqlite3_open(zarv::QAVDatabaseUtil::dbFilePath().c_str(), &copyFrom);
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(copyFrom, "SELECT sql FROM sqlite_master WHERE tbl_name = 'PrivateMessageTable' AND sql IS NOT NULL ORDER BY type DESC",
                                 -1, &s, nullptr),
              copyFrom);
        while (sqlite3_step(s) == SQLITE_ROW) exec(raw, reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(copyFrom);
        rows = makeMessages(kInsertRows, 1);
    }
    ~Setup() {
        store.reset();
        sqlite3_close(raw);
        std::filesystem::remove_all(dir);
    }

    double storeInsert() {
        if (!store->clearTable(zarv::ChatTable::PrivateMessageTable)) std::abort();
        pagesFilled = false;
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        store->addPrivateChatMessageForArray(rows, [&](const std::optional<std::string>& error) {
            if (error) std::abort();
            done = true;
        });
        fnd::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(120));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double rawInsertRound() {
        exec(raw, "DELETE FROM PrivateMessageTable");
        const auto start = std::chrono::steady_clock::now();
        rawInsert(raw, rows);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // A million messages, half of them between the page's two users, written beside the store.
    void fillForPages() {
        if (pagesFilled) return;
        pagesFilled = true;
        if (!store->clearTable(zarv::ChatTable::PrivateMessageTable)) std::abort();
        sqlite3* db = nullptr;
        sqlite3_open(zarv::QAVDatabaseUtil::dbFilePath().c_str(), &db);
        sqlite3_busy_timeout(db, 5000);
        for (int64_t first = 1; first <= kStoredRows; first += kInsertRows) rawInsert(db, makeMessages(kInsertRows, first));
        sqlite3_close(db);
    }
    double page(int64_t start) {
        return timedPage([&](auto done) { store->loadPrivateChatMessageForSelfUID(kSelf, kPeer, start, 20, done); });
    }
    double pageBelow(zarv::ChatMessageKey key) {
        return timedPage([&](auto done) { store->loadPrivateChatMessageForSelfUID(kSelf, kPeer, key, 20, done); });
    }
    // The key of the message at that depth from the newest (read once by its offset, timed).
    std::pair<zarv::ChatMessageKey, double> keyAtDepth(int64_t depth) {
        zarv::ChatMessageKey key;
        const double seconds = timedPage(
            [&](auto done) {
                store->loadPrivateChatMessageForSelfUID(kSelf, kPeer, depth, 20, [&key, done](auto messages) {
                    if (!messages.empty()) key = {messages.front()->createTime(), messages.front()->messageId()};
                    done(std::move(messages));
                });
            });
        return {key, seconds};
    }
    // Call to completion of one page read; it must bring 20 messages.
    template <class Load>
    double timedPage(Load load) {
        std::vector<std::shared_ptr<zarv::PrivateChatMessageModel>> got;
        bool done = false;
        const auto t0 = std::chrono::steady_clock::now();
        load([&](std::vector<std::shared_ptr<zarv::PrivateChatMessageModel>> messages) {
            got = std::move(messages);
            done = true;
        });
        fnd::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (got.size() != 20) std::abort();
        return seconds;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_StoreInsert100k(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(setup().storeInsert());
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}
BENCHMARK(BM_StoreInsert100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RawInsert100k(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(setup().rawInsertRound());
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}
BENCHMARK(BM_RawInsert100k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PageOfAMillion(benchmark::State& state) {
    setup().fillForPages();
    for (auto _ : state) state.SetIterationTime(setup().page(state.range(0)));
}
BENCHMARK(BM_PageOfAMillion)->Arg(0)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The median of n runs of f.
template <class F>
double median(F f, int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) t.push_back(f());
    std::nth_element(t.begin(), t.begin() + n / 2, t.end());
    return t[n / 2];
}

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);

    auto& s = setup();
    double storeBest = 1e9, rawBest = 1e9;
    for (int round = 0; round < 3; ++round) {
        storeBest = std::min(storeBest, s.storeInsert());
        rawBest = std::min(rawBest, s.rawInsertRound());
    }
    const double rate = rawBest / storeBest;
    std::printf("100,000 messages: store %.0f ms, SQLite alone %.0f ms: %.2f of the rate (target at least 0.5): %s\n",
                storeBest * 1000, rawBest * 1000, rate, rate >= 0.5 ? "met" : "NOT MET");

    s.fillForPages();
    const double newest = median([&] { return s.page(0); }, 101);
    const double deeper = median([&] { return s.page(1000); }, 101);
    const bool pagesMet = newest < 0.001 && deeper < 0.001;
    std::printf("a page of 20 from 1,000,000 messages: newest %.3f ms, at 1,000 %.3f ms (target under 1 ms): %s\n",
                newest * 1000, deeper * 1000, pagesMet ? "met" : "NOT MET");

    const auto [deepKey, byOffset] = s.keyAtDepth(250000);
    std::printf("the page at start 250,000 counted by offset: %.1f ms\n", byOffset * 1000);
    const int deepVerdict = zarv::bench::pairedMedianReport("the page below depth 250,000", "the newest page", 1.5,
                                                      zarv::bench::pairedRounds([&] { return s.pageBelow(deepKey); },
                                                                                [&] { return s.page(0); }, 101));
    return rate >= 0.5 && pagesMet && deepVerdict == 0 ? 0 : 1;
}
