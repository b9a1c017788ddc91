// Answering a cached first page of about 200 KB (identity, read, parse, hand to the caller) against
// reading and parsing the same file alone. The first should stay within 1.5 times the second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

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
    std::string identity;
    std::filesystem::path file;
    Value params = Value::dict({{"tid", 5}, {"uid", 7}, {"pname", "zarv"}});
    Fixture() {
        auto home = std::filesystem::temp_directory_path() / "zarv-bench-cache";
        fnd::Sandbox::setHome(home);
        identity = zarv::ServerAPIClient::cacheIdentity("topic/list.json_5", params);
        file = zarv::CacheManager::JsonFileCachesPathName(identity);
        fnd::Files::writeFileAtomically(file, page().toJSON(true));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_AnswerCachedFirstPage(benchmark::State& state) {
    auto& f = fixture();
    int64_t answered = 0;
    zarv::NetworkResultBlock success = [&](int64_t code, const std::string&, const Value& data) {
        answered += code + static_cast<int64_t>(data.size());
    };
    for (auto _ : state) {
        auto identity = zarv::ServerAPIClient::cacheIdentity("topic/list.json_5", f.params);
        auto cached = zarv::CacheManager::jsonCachesLoadFileForURLSting(identity);
        if (!cached.isNil()) success(1000, "缓存读取成功", cached);
        benchmark::DoNotOptimize(answered);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(f.file));
}
BENCHMARK(BM_AnswerCachedFirstPage);

void BM_ReadAndParseFileAlone(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto bytes = fnd::Files::readFile(f.file);
        auto value = Value::fromJSON(*bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(f.file));
}
BENCHMARK(BM_ReadAndParseFileAlone);

}  // namespace

BENCHMARK_MAIN();
