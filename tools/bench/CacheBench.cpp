// Answering a cached first page of about 200 KB (identity, read, parse, hand to the caller) against
// reading and parsing the same file alone. The first should stay within 1.5 times the second: the
// median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "BestOf.h"
#include "RunFolder.h"
#include "Core/CacheManager.h"
#include "Core/NetworkResultBlock.h"
#include "Core/ServerAPIClient.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"
#include "foundation/Value.h"

namespace {

using fnd::Value;

const char* const kWords[] = {"春日", "通勤", "穿搭", "分享", "耳机", "降噪", "值得", "入手", "咖啡", "探店",
                              "Zarv", "开箱", "测评", "颜值", "很高", "，", "。", "！", "周末", "推荐"};

// A first page of about 200 KB: posts with ids, users, pictures and Chinese texts.
Value page() {
    std::mt19937 rng(7);
    auto list = Value::array();
    while (Value::dict({{"list", list}}).toJSON(true).size() < 200 * 1024) {
        std::string title;
        for (int i = 0; i < 12; ++i) title += kWords[rng() % std::size(kWords)];
        list.append(Value::dict({{"tid", static_cast<int64_t>(30000 + list.size())},
                                 {"title", title},
                                 {"uid", static_cast<int64_t>(200000 + rng() % 1000)},
                                 {"nick", "爱摄影的小林"},
                                 {"img", "http://127.0.0.1:8080/pic/goods/g1.png"},
                                 {"likeCount", static_cast<int64_t>(rng() % 500)},
                                 {"tags", Value::array({"穿搭", "通勤", Value::null()})}}));
    }
    return Value::dict({{"total", static_cast<int64_t>(list.size())}, {"list", list}});
}

struct Fixture {
    // The run's own: a cache file left by another run is never what is read.
    zarv::bench::RunFolder home{"zarv-bench-cache"};
    std::string identity;
    std::filesystem::path file;
    Value params = Value::dict({{"tid", 5}, {"uid", 7}, {"pname", "zarv"}});
    Fixture() {
        fnd::Sandbox::setHome(home.path());
        identity = zarv::ServerAPIClient::cacheIdentity("topic/list.json_5", params);
        file = zarv::CacheManager::JsonFileCachesPathName(identity);
        fnd::Files::writeFileAtomically(file, page().toJSON(true));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The cached first page answered: its identity, the file read and parsed, handed to the caller.
// Zero when nothing was cached under the identity.
int64_t answerCachedFirstPage() {
    auto& f = fixture();
    int64_t answered = 0;
    zarv::NetworkResultBlock success = [&](int64_t code, const std::string&, const Value& data) {
        answered += code + static_cast<int64_t>(data.size());
    };
    auto identity = zarv::ServerAPIClient::cacheIdentity("topic/list.json_5", f.params);
    auto cached = zarv::CacheManager::jsonCachesLoadFileForURLSting(identity);
    if (!cached.isNil()) success(1000, "缓存读取成功", cached);
    return answered;
}

size_t readAndParseFileAlone() {
    auto bytes = fnd::Files::readFile(fixture().file);
    return Value::fromJSON(*bytes).size();
}

void BM_AnswerCachedFirstPage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(answerCachedFirstPage());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(fixture().file));
}
BENCHMARK(BM_AnswerCachedFirstPage);

void BM_ReadAndParseFileAlone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readAndParseFileAlone());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(fixture().file));
}
BENCHMARK(BM_ReadAndParseFileAlone);

// A round: the page answered or read twenty times, some tens of milliseconds in all.
template <class F>
auto twentyTimes(F f) {
    return [f] {
        int64_t sum = 0;
        for (int i = 0; i < 20; ++i) sum += static_cast<int64_t>(f());
        return sum;
    };
}

}  // namespace

int main(int argc, char** argv) {
    // A page that is not found in the cache would be answered in no time.
    if (answerCachedFirstPage() == 0) {
        std::fprintf(stderr, "the first page was not answered from the cache\n");
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(twentyTimes(answerCachedFirstPage), twentyTimes(readAndParseFileAlone), 41);
    return zarv::bench::pairedMedianReport("answering the cached first page", "reading and parsing its file alone", 1.5, rounds);
}
