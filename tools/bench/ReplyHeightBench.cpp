// Heights of 2,000 reply rows (plain replies, answers to a reply and answers to a post) against
// measuring the same texts directly with the text measurer at the rows' widths. The heights
// should take at most 1.5 times as long: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Widgets/TieZiReplyCell_2.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "BestOf.h"
#include "SampleText.h"

namespace {

const char* const kWords[] = {"这个", "颜色", "真好看", "，", "请问", "在哪里", "买的", "？", "同款", "已经", "收藏",
                              "了", "。", "Zarv", "做工", "很细", "价格", "也合适", "推荐", "！", "黄铜", "台灯"};

std::string sentence(std::mt19937& rng, size_t characters) { return zarv::bench::sentence(rng, characters, kWords); }

struct Row {
    fnd::Value record;
    std::string text, answer;  // what a direct measure measures
    int kind;                  // 0 plain, 1 answer to a reply, 2 answer to a post
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::mt19937 rng(19);
        std::vector<Row> out;
        for (int i = 0; i < 2000; ++i) {
            Row row;
            row.kind = i % 3;
            row.text = sentence(rng, 10 + rng() % 60);
            auto touser = fnd::Value::dict({{"uid", 100 + i}, {"nick", "用户" + std::to_string(i)}});
            auto record = fnd::Value::dict({{"c", row.text}, {"user", fnd::Value::dict({{"uid", i}, {"nick", "小白"}})}});
            if (row.kind == 1) {
                const std::string tc = sentence(rng, 5 + rng() % 40);
                record.set("pid", 12);
                record.set("tc", tc);
                record.set("touser", touser);
                row.answer = "回复了 用户" + std::to_string(i) + ":" + tc;
            } else if (row.kind == 2) {
                record.set("type", 2);
                record.set("touser", touser);
                row.answer = "回复了 你 的晒物";
            }
            row.record = record;
            out.push_back(row);
        }
        return out;
    }();
    return all;
}

int64_t heightsAll() {
    int64_t sum = 0;
    int i = 0;
    const double W = ui::Screen::main().bounds().width();
    for (const auto& row : rows())
        sum += zarv::TieZiReplyCell_2::tieZiReplyCell_2Height(zarv::Reply(row.record), i++ == 0, false, 0, W);
    return sum;
}

double measureAll() {
    const double W = ui::Screen::main().bounds().width();
    const ui::Font body = ui::Font::systemFont(15), small = ui::Font::systemFont(13);
    double sum = 0;
    for (const auto& row : rows()) {
        sum += std::floor(zarv::bench::textHeight(row.text, body, std::trunc(W - 105)));
        if (row.kind != 0) sum += std::floor(zarv::bench::textHeight(row.answer, small, std::trunc(W - 90)));
    }
    return sum;
}

void BM_ReplyRowHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(heightsAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows().size()));
}
BENCHMARK(BM_ReplyRowHeights)->Unit(benchmark::kMillisecond);

void BM_MeasureReplyTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows().size()));
}
BENCHMARK(BM_MeasureReplyTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    // Its ratio lies near its goal: more pairs than the other height benchmarks take.
    const auto rounds = zarv::bench::pairedRounds(heightsAll, measureAll, 41);
    return zarv::bench::pairedMedianReport("reply row heights", "the texts measured directly", 1.5, rounds);
}
