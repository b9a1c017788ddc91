// Laying out 500 chat texts of about 80 characters with three emoticons each at width 245, against
// measuring each text once as one label of that width (character wrapping). The layout should
// take at most 10 times as long as the labels: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Category/VOZedor.h"
#include "ui/Font.h"
#include "ui/TextMeasurer.h"
#include "BestOf.h"

namespace {

constexpr int32_t kWidth = 245;

const char* const kWords[] = {"今天", "去了", "一家", "新开的", "咖啡店", "，", "环境", "很好", "。", "手冲", "也不错", "推荐",
                              "给大家", "！", "周末", "一起", "去吧", "Zarv", "好物", "价格", "还算", "合理", "耳机", "降噪"};
const char* const kCodes[] = {"[微笑]", "[哈哈]", "[点赞]", "[害羞]", "[鼓掌]", "[爱心]"};

// 500 texts of about 80 characters, three codes each at places of their own.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::mt19937 rng(15);
        std::vector<std::string> out;
        for (int i = 0; i < 500; ++i) {
            std::vector<std::string> parts;
            size_t characters = 0;
            while (characters < 74) {
                std::string w = kWords[rng() % std::size(kWords)];
                characters += w == "Zarv" ? 4 : w.size() / 3;
                parts.push_back(w);
            }
            for (int k = 0; k < 3; ++k)
                parts.insert(parts.begin() + static_cast<long>(rng() % (parts.size() + 1)), kCodes[rng() % std::size(kCodes)]);
            std::string text;
            for (auto& p : parts) text += p;
            out.push_back(text);
        }
        return out;
    }();
    return all;
}

const ui::Font& font() {
    static const ui::Font f = ui::Font::systemFont(15);
    return f;
}

double layOutAll() {
    double height = 0;
    for (const auto& text : texts()) height += zarv::VOZedor::tuwenhunpai(text, kWidth, font())->frame().height();
    return height;
}

double measureAll() {
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::CharWrap;
    double height = 0;
    for (const auto& text : texts()) height += ui::TextMeasurer::boundingSize(text, font(), {kWidth, 9999}, options).height;
    return height;
}

void BM_LayOutChatTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(layOutAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts().size()));
}
BENCHMARK(BM_LayOutChatTexts)->Unit(benchmark::kMillisecond);

void BM_MeasureTextsAsOneLabel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts().size()));
}
BENCHMARK(BM_MeasureTextsAsOneLabel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(layOutAll, measureAll, 21);
    return zarv::bench::pairedMedianReport("emoticon layout", "one label each", 10, rounds);
}
