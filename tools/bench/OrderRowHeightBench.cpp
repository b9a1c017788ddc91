// Heights of 500 orders of the order lists (three goods each, four option tags per goods)
// against measuring the same tag texts once with the text measurer. The heights should take at
// most 1.5 times as long: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Order/LogisticsViewCell.h"
#include "Order/OrderClassCell.h"
#include "Order/OrderDetailCell.h"
#include "Order/StoreHeaderCell.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextMeasurer.h"
#include "BestOf.h"

namespace {

const char* const kNames[] = {"颜色", "尺码", "版本", "容量", "套餐", "款式", "材质"};
const char* const kValues[] = {"曜石黑", "铂金银", "午夜蓝 限定", "XL", "标准版", "256GB", "雾白", "墨绿", "600ml", "礼盒装"};

struct Order {
    fnd::Value record;
    std::vector<std::string> texts;  // every tag's "name:" and value, as a direct measure sees them
};

const std::vector<Order>& orders() {
    static const std::vector<Order> all = [] {
        std::mt19937 rng(47);
        std::vector<Order> out;
        for (int i = 0; i < 500; ++i) {
            Order order;
            fnd::Value products = fnd::Value::array();
            for (int g = 0; g < 3; ++g) {
                fnd::Value standards = fnd::Value::array();
                for (int t = 0; t < 4; ++t) {
                    // A number keeps the texts apart, so that no measure is a repeat of another.
                    const std::string name = std::string(kNames[rng() % 7]) + std::to_string(i % 10);
                    const std::string value = std::string(kValues[rng() % 10]) + std::to_string(i * 12 + g * 4 + t);
                    standards.append(fnd::Value::dict({{"name", name}, {"info", fnd::Value::dict({{"name", value}})}}));
                    order.texts.push_back(name + ":");
                    order.texts.push_back(value);
                }
                products.append(fnd::Value::dict({{"id", i * 3 + g}, {"standards", standards}}));
            }
            order.record = fnd::Value::dict({{"ostatus", 200}, {"products", products}});
            out.push_back(std::move(order));
        }
        return out;
    }();
    return all;
}

double heightsAll() {
    const double W = ui::Screen::main().bounds().width();
    double sum = 0;
    for (const auto& order : orders()) {
        sum += zarv::StoreHeaderCell::setupStoreHeaderCellHeight();
        const fnd::Value& products = order.record.get("products");
        for (size_t g = 0; g < products.size(); ++g) sum += zarv::OrderDetailCell::setupOrderDetailCellHeight(zarv::OrderLine(products.at(g)), W);
        sum += zarv::LogisticsViewCell::setupLogisticsViewCellHeight() + zarv::OrderClassCell::setupOrderClassCellHeight();
    }
    return sum;
}

double measureAll() {
    const ui::Font font = ui::Font::systemFont(12);
    double sum = 0;
    for (const auto& order : orders())
        for (const auto& text : order.texts) sum += ui::TextMeasurer::boundingSize(text, font, {0, 0}).width;
    return sum;
}

void BM_OrderRowHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(heightsAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * orders().size()));
}
BENCHMARK(BM_OrderRowHeights)->Unit(benchmark::kMillisecond);

void BM_MeasureTagTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * orders().size()));
}
BENCHMARK(BM_MeasureTagTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(heightsAll, measureAll, 21);
    return zarv::bench::pairedMedianReport("order row heights", "the tag texts measured once", 1.5, rounds);
}
