// Heights of 500 goods rows of a goods special topic (title, reasons and, for most, a
// description) against measuring the same texts directly with the text measurer at the rows'
// width. The heights should take at most 1.5 times as long: the median ratio of rounds of the two
// in pairs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Home/JieShaoCell.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "BestOf.h"
#include "SampleText.h"

namespace {

const char* const kWords[] = {"手冲", "咖啡", "滤杯", "，", "陶瓷", "三孔慢流", "新手", "也容易", "冲出", "均匀的", "萃取",
                              "。", "Zarv", "做工", "很细", "价格", "也合适", "推荐", "！", "黄铜", "台灯", "收纳"};

std::string sentence(std::mt19937& rng, size_t characters) { return zarv::bench::sentence(rng, characters, kWords); }

struct Row {
    fnd::Value goods;
    std::string title, reasons, des;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::mt19937 rng(24);
        std::vector<Row> out;
        for (int i = 0; i < 500; ++i) {
            Row row;
            row.title = sentence(rng, 8 + rng() % 30);
            row.reasons = sentence(rng, 15 + rng() % 70);
            auto goods = fnd::Value::dict({{"type", i % 2}, {"title", row.title}, {"reasons", row.reasons}, {"price", 1990}});
            if (i % 4 != 0) {
                row.des = sentence(rng, 10 + rng() % 60);
                goods.set("des", row.des);
            }
            row.goods = goods;
            out.push_back(row);
        }
        return out;
    }();
    return all;
}

int64_t heightsAll() {
    const double W = ui::Screen::main().bounds().width();
    int64_t sum = 0;
    for (const auto& row : rows()) sum += zarv::JieShaoCell::setJieShaoCellHeight(zarv::Goods(row.goods), W);
    return sum;
}

// The same texts in the same fonts, spacing and width, measured once each.
double measureAll() {
    const double width = std::trunc(ui::Screen::main().bounds().width() - 40);
    const ui::Font title = ui::Font::systemFont(18), small = ui::Font::systemFont(14);
    using zarv::bench::textHeight;
    double sum = 0;
    for (const auto& row : rows()) {
        sum += textHeight(row.title, title, width, 7) + textHeight(row.reasons, small, width, 6, 3);
        if (!row.des.empty()) sum += textHeight(row.des, small, width, 6, 3);
    }
    return sum;
}

void BM_GoodsRowHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(heightsAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows().size()));
}
BENCHMARK(BM_GoodsRowHeights)->Unit(benchmark::kMillisecond);

void BM_MeasureGoodsTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows().size()));
}
BENCHMARK(BM_MeasureGoodsTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(heightsAll, measureAll, 21);
    return zarv::bench::pairedMedianReport("goods row heights", "the texts measured directly", 1.5, rounds);
}
