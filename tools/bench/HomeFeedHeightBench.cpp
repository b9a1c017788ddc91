// Heights of a 1,000-row home feed (posts with and without pictures and text, advertisements,
// goods, strips and campaigns) asked through the home page, against measuring the posts' texts
// directly with the text measurer: the titles, and the texts on at most three lines with their
// line spacing. The heights should take at most 1.5 times as long: the median ratio of rounds of
// the two in pairs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Home/MainPageViewController.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "BestOf.h"
#include "SampleText.h"

namespace {

const char* const kWords[] = {"用了", "三个月", "的", "降噪耳机", "，", "说说", "真实感受", "。", "通勤", "地铁上",
                              "终于", "能安静", "听歌了", "续航", "比宣传", "还要长", "Zarv", "手冲咖啡", "黄铜台灯", "！"};

std::string sentence(std::mt19937& rng, size_t characters) { return zarv::bench::sentence(rng, characters, kWords); }

// The rows go to the page's height code, while titles and texts keep the very strings put into
// those rows, so both sides of the comparison work on the same words. The two lists differ in
// length, since a post may have a title and no text.
struct Feed {
    fnd::Value rows = fnd::Value::array();
    std::vector<std::string> titles, texts;
};

// Built once, by whichever caller comes first, and shared by both sides. The fixed seed gives the
// same feed on every run; adding, removing or reordering a draw from rng changes the rows after
// it.
const Feed& feed() {
    static const Feed all = [] {
        std::mt19937 rng(18);
        Feed f;
        for (int i = 0; i < 1000; ++i) {
            // Six rows of every ten are posts, 600 in all; the other 400 draw a kind from 2 to 6.
            // Row 13 is a post (13 % 10 is 3), row 27 is not.
            const int kind = i % 10 < 6 ? 1 : 2 + static_cast<int>(rng() % 5);
            auto row = fnd::Value::dict({{"f", kind}});
            if (kind == 1) {
                const std::string title = sentence(rng, 8 + rng() % 30);
                auto topic = fnd::Value::dict({{"id", 20000 + i}, {"title", title}, {"reply", 3}, {"praise", 9}});
                topic.set("pics", rng() % 4 ? fnd::Value::array({fnd::Value::dict({{"img", "p.png"}, {"w", 750}, {"h", 640}})})
                                            : fnd::Value::array());
                f.titles.push_back(title);
                // About four posts in five get a text, of 10 to 99 characters asked for. The
                // others have no "c" at all and add nothing to texts.
                if (rng() % 5) {
                    const std::string c = sentence(rng, 10 + rng() % 90);
                    topic.set("c", c);
                    f.texts.push_back(c);
                }
                row.set("topic", topic);
            } else if (kind == 3) {
                row.set("product", fnd::Value::dict({{"title", "好物"}, {"pic", fnd::Value::dict({{"img", "g.png"}})}}));
            }
            f.rows.append(row);
        }
        return f;
    }();
    return all;
}

// The record list is made anew on each call, so its cost counts in the heights' time.
int64_t heightsAll() {
    int64_t sum = 0;
    const zarv::RecordList<zarv::HomeFeedItem> rows(feed().rows);
    const double W = ui::Screen::main().bounds().width();
    for (size_t i = 0; i < rows.size(); ++i) sum += zarv::MainPageViewController::cellHeight(rows, static_cast<int64_t>(i), W);
    return sum;
}

double measureAll() {
    // Whole points only: a screen 375 wide gives 345. Width, fonts and line limits must follow the
    // page's own, or the ratio compares different work.
    const double width = std::trunc(ui::Screen::main().bounds().width() - 30);
    const ui::Font title = ui::Font::boldSystemFont(19), body = ui::Font::systemFont(14);
    double sum = 0;
    for (const auto& t : feed().titles) sum += zarv::bench::textHeight(t, title, width);
    for (const auto& c : feed().texts) sum += zarv::bench::textHeight(c, body, width, 7, 3);
    return sum;
}

void BM_HomeFeedHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(heightsAll());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * feed().rows.size()));
}
BENCHMARK(BM_HomeFeedHeights)->Unit(benchmark::kMillisecond);

void BM_MeasureFeedTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureAll());
    // Counts feed rows, not strings measured, so that both benchmarks' rates are per row.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * feed().rows.size()));
}
BENCHMARK(BM_MeasureFeedTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(heightsAll, measureAll, 21);
    return zarv::bench::pairedMedianReport("home feed heights", "the texts measured directly", 1.5, rounds);
}
