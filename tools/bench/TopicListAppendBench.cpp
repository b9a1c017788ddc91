// Appending a page of 10 posts to the generic post list when it holds 1 page (page 2) and when it
// holds 99 pages (page 100), scrolled to its end: the page is answered at once by the list itself,
// the rows go into the table, the cells of those in view are made and the new last row is placed.
// Page 100 should take at most 1.5 times as long as page 2: the program prints the median over
// paired rounds of (append of page 100) / (append of page 2), with that goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BestOf.h"
#include "Home/TopicListViewController.h"
#include "Widgets/QAVTableView.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace {

const char* const kWords[] = {"用了", "三个月", "的", "降噪耳机", "，", "说说", "真实感受", "。", "通勤", "地铁上",
                              "终于", "能安静", "听歌了", "续航", "比宣传", "还要长", "Zarv", "手冲咖啡", "黄铜台灯", "！"};
constexpr int64_t kPageSize = 10;
constexpr int64_t kTotal = 100000;

// Posts start.. of the list: every page carries the same ten titles, so pages cost the same.
fnd::Value postsFrom(int64_t start) {
    std::mt19937 rng(18);
    auto rows = fnd::Value::array();
    for (int64_t i = start; i < start + kPageSize; ++i) {
        std::string title;
        for (size_t w = 0, n = 4 + rng() % 12; w < n; ++w) title += kWords[rng() % std::size(kWords)];
        rows.append(fnd::Value::dict(
            {{"id", 20000 + i},
             {"title", title},
             {"pics", fnd::Value::array({fnd::Value::dict({{"img", "http://127.0.0.1:1/p.png"}, {"w", 750}, {"h", 640}})})},
             {"user", fnd::Value::dict({{"uid", 1000 + i % 7}, {"nick", "小鹿爱数码"}})},
             {"community", fnd::Value::dict({{"id", 11}, {"nick", "数码控"}})},
             {"praise", static_cast<int64_t>(rng() % 400)},
             {"reply", static_cast<int64_t>(rng() % 60)}}));
    }
    return rows;
}

// The posts about a tag, answered at once from prepared pages instead of the server.
class AnsweredList : public zarv::TopicListViewController {
public:
    AnsweredList() : TopicListViewController(3, 4401, fnd::Value()) {}

    void loadSeverMessageStart(int64_t start, zarv::NetworkResultBlock success, zarv::NetworkResultBlock) override {
        success(200, "", fnd::Value::dict({{"total", kTotal}, {"topics", postsFrom(start)}}));
    }
};

// The list's pull-up footer: asks for the next page.
void loadMore(AnsweredList& list) { list.list().table()->refreshDelegate()->footerRereshing(); }

// A list that holds `pages` pages, with its table laid out at its end as after scrolling there.
std::shared_ptr<AnsweredList> listHolding(int64_t pages) {
    auto list = std::make_shared<AnsweredList>();
    list->view();
    for (int64_t p = 1; p < pages; ++p) loadMore(*list);
    // At the end, where the load-more footer asks for the next page: its rows come into view.
    auto& table = *list->list().table();
    table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().height())});
    return list;
}

// Appends the next page and places its last row.
double append(AnsweredList& list) {
    loadMore(list);
    auto& table = *list.list().table();
    return table.rectForRow({0, table.numberOfRows(0) - 1}).maxY();
}

// The seconds one append takes.
double timeAppend(AnsweredList& list) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(append(list));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AppendPage(benchmark::State& state) {
    std::shared_ptr<AnsweredList> list;
    for (auto _ : state) {
        state.PauseTiming();
        list = listHolding(state.range(0) - 1);  // the last round's list goes here, untimed
        state.ResumeTiming();
        benchmark::DoNotOptimize(append(*list));
    }
}
BENCHMARK(BM_AppendPage)->Arg(2)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    // The list holds every page it was answered and the append brings a page more: a list that
    // shows nothing would append in no time.
    {
        auto probe = listHolding(99);
        append(*probe);
        const int64_t shown = probe->list().table()->numberOfRows(0);
        if (shown != 100 * kPageSize) {
            std::fprintf(stderr, "the list shows %lld posts after page 100, not %lld\n", static_cast<long long>(shown),
                         static_cast<long long>(100 * kPageSize));
            return 2;
        }
    }
    zarv::bench::runBenchmarks(argc, argv);
    // Paired rounds: each round fills a list of 1 page and one of 99 beforehand (made and freed
    // outside the timed part, so that the allocator's clean-up of one list is not timed), then
    // appends to both back to back, the one that goes first taking turns, so that whatever else
    // the machine runs meanwhile weighs on both alike; the ratio is taken per round.
    constexpr int kRounds = 41;
    constexpr double kGoal = 1.5;
    std::vector<double> atHundredth, atSecond, ratios;
    for (int round = 0; round < kRounds; ++round) {
        auto second = listHolding(1);
        auto hundredth = listHolding(99);
        if (round % 2 == 0) {
            atSecond.push_back(timeAppend(*second));
            atHundredth.push_back(timeAppend(*hundredth));
        } else {
            atHundredth.push_back(timeAppend(*hundredth));
            atSecond.push_back(timeAppend(*second));
        }
        ratios.push_back(atHundredth.back() / atSecond.back());
    }
    const double ratio = zarv::bench::medianOf(ratios);
    // Appends take well under a millisecond: printed to the microsecond.
    std::printf("one append (median of %d paired rounds): page 100 %.3f ms, page 2 %.3f ms\n", kRounds,
                zarv::bench::medianOf(atHundredth) * 1000, zarv::bench::medianOf(atSecond) * 1000);
    std::printf("page 100 / page 2: %.2f times (goal at most %g): %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    return ratio <= kGoal ? 0 : 1;
}
