// Scrolling the circle directory's post list from its top to its end through 2,000 posts, screen
// by screen, each step laying out the rows that come into view: once with the page's row heights
// (measured once per row and cached) and once with the heights given as constants. The page's own
// scroll should take at most 1.3 times the constant one: the median ratio of rounds of the two in
// pairs, each through a page of its own loaded before it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "BestOf.h"
#include "Circle/ComMainViewController.h"
#include "Widgets/QAVTableView.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace {

constexpr int64_t kPosts = 2000;

fnd::Value allPosts() {
    auto rows = fnd::Value::array();
    for (int64_t i = 0; i < kPosts; ++i) {
        auto pics = fnd::Value::array();
        for (int64_t p = 0; p < i % 5; ++p) pics.append(fnd::Value::dict({{"img", ""}}));
        rows.append(fnd::Value::dict({{"id", 30000 + i},
                                      {"title", "周末在家做的手冲咖啡，豆子是云南的"},
                                      {"pics", pics},
                                      {"picnum", i % 5},
                                      {"reply", i % 97},
                                      {"praise", i % 1234},
                                      {"user", fnd::Value::dict({{"uid", 1000 + i % 7}, {"nick", "小鹿爱数码"}})},
                                      {"community", fnd::Value::dict({{"id", 11}, {"nick", "数码控"}})}}));
    }
    return rows;
}

// The directory answered at once with every post on its first page.
class AnsweredDirectory : public zarv::ComMainViewController {
protected:
    void requestPage(int64_t, int64_t, zarv::NetworkResultBlock success, zarv::NetworkResultBlock) override {
        success(200, "", fnd::Value::dict({{"comm", fnd::Value::array()}, {"ttotal", kPosts}, {"tdatas", allPosts()}}));
    }
};

// The same with every row as high as the tallest kind, given without measuring.
class ConstantDirectory : public AnsweredDirectory {
public:
    double heightForRow(ui::TableView&, ui::IndexPath) override { return 258; }
};

template <class Page>
std::shared_ptr<Page> loaded() {
    auto page = std::make_shared<Page>();
    page->view();
    return page;
}

// Screen by screen to the end, the rows in view laid out at each step.
double scrollThrough(zarv::ComMainViewController& page) {
    auto& table = *page.list().table();
    const double step = table.bounds().height();
    table.setContentOffset({0, 0});
    table.layoutIfNeeded();
    double y = 0;
    while (y + step < table.contentSize().height) {
        y += step;
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
    }
    return y;
}

void BM_ScrollMeasured(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto page = loaded<AnsweredDirectory>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scrollThrough(*page));
    }
}
BENCHMARK(BM_ScrollMeasured)->Unit(benchmark::kMillisecond);

void BM_ScrollConstant(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto page = loaded<ConstantDirectory>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scrollThrough(*page));
    }
}
BENCHMARK(BM_ScrollConstant)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    // The directory shows every post of the answer: an empty list would scroll in no time.
    {
        auto probe = loaded<AnsweredDirectory>();
        const double scrolled = scrollThrough(*probe);
        const int64_t shown = probe->list().table()->numberOfRows(0);
        if (shown != kPosts || scrolled <= 0) {
            std::fprintf(stderr, "the directory shows %lld posts of %lld\n", static_cast<long long>(shown), static_cast<long long>(kPosts));
            return 2;
        }
    }
    zarv::bench::runBenchmarks(argc, argv);
    std::shared_ptr<zarv::ComMainViewController> answered, constant;
    const auto rounds = zarv::bench::pairedRounds([&] { return scrollThrough(*answered); }, [&] { return scrollThrough(*constant); }, 21,
                                                  [&] { zarv::bench::renew(answered, loaded<AnsweredDirectory>); },
                                                  [&] { zarv::bench::renew(constant, loaded<ConstantDirectory>); });
    return zarv::bench::pairedMedianReport("2,000 posts scrolled in", "with constant heights in", 1.3, rounds);
}
