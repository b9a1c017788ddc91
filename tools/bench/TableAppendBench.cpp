// Appending a page of 10 rows to a table of 1,000, 10,000 and 100,000 rows, scrolled to its end as
// when its load-more footer asks for the page: the rows go into the table, their heights are asked
// (measured once through the table's cache, as the list pages do), the table scrolls to its new end
// (the cells of the new rows are made) and the new last row is placed. One append should cost the same whatever the list's length:
// the program prints the median over paired rounds of (append at 100,000) / (append at 1,000), with
// its goal of at most 1.5.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BestOf.h"
#include "foundation/RunLoop.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

constexpr int64_t kPageSize = 10;
constexpr double kGoal = 1.5;

// A list page's rows: texts whose heights are measured once, through the table's cache.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::string> texts;

    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(texts.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override {
        auto cell = table.dequeueReusableCell("row");
        cell->textLabel()->setText(texts[static_cast<size_t>(path.row)]);
        return cell;
    }
    double heightForRow(ui::TableView& table, ui::IndexPath path) override {
        return table.cachedRowHeight(path, [&] { return 60.0 + static_cast<double>(texts[static_cast<size_t>(path.row)].size() % 40); });
    }
};

std::string rowText(int64_t i) { return "第 " + std::to_string(i) + " 条帖子的标题"; }

// A table of `count` rows laid out and scrolled to its end.
struct List {
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 667});

    explicit List(int64_t count) {
        table->registerCellClass("row", [](const std::string& id) {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
        });
        for (int64_t i = 0; i < count; ++i) rows->texts.push_back(rowText(i));
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        table->reloadData();
        scrollToEnd();
    }
    void scrollToEnd() {
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    }
    // The next page: its rows go in and the new last row is placed.
    double append() {
        const auto first = static_cast<int64_t>(rows->texts.size());
        std::vector<ui::IndexPath> paths;
        for (int64_t i = first; i < first + kPageSize; ++i) {
            rows->texts.push_back(rowText(i));
            paths.push_back({0, i});
        }
        table->insertRows(paths);
        scrollToEnd();
        return table->rectForRow({0, first + kPageSize - 1}).maxY();
    }
    // Back to the length before the append, at its end (outside the timed part).
    void dropLastPage() {
        const auto count = static_cast<int64_t>(rows->texts.size());
        std::vector<ui::IndexPath> paths;
        for (int64_t i = count - kPageSize; i < count; ++i) paths.push_back({0, i});
        rows->texts.resize(static_cast<size_t>(count - kPageSize));
        table->deleteRows(paths);
        scrollToEnd();
    }
};

double timeAppend(List& list) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.append());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    list.dropLastPage();
    return seconds;
}

void BM_AppendPage(benchmark::State& state) {
    List list(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.append());
        state.PauseTiming();
        list.dropLastPage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    zarv::bench::runBenchmarks(argc, argv);
    List small(1000), middle(10000), large(100000);
    // A few appends first, so that every list has its cells made and its reuse pool filled.
    for (List* list : {&small, &middle, &large})
        for (int i = 0; i < 3; ++i) timeAppend(*list);
    // Paired rounds: the three lengths in turn, so that whatever else the machine runs meanwhile
    // weighs on each alike; the ratio is taken per round.
    constexpr int kRounds = 41;
    std::vector<double> atSmall, atMiddle, atLarge, ratios;
    for (int round = 0; round < kRounds; ++round) {
        atSmall.push_back(timeAppend(small));
        atMiddle.push_back(timeAppend(middle));
        atLarge.push_back(timeAppend(large));
        ratios.push_back(atLarge.back() / atSmall.back());
    }
    const double ratio = median(ratios);
    std::printf("one append (median of %d paired rounds): %.1f us at 1,000 rows, %.1f us at 10,000, %.1f us at 100,000\n",
                kRounds, median(atSmall) * 1e6, median(atMiddle) * 1e6, median(atLarge) * 1e6);
    std::printf("100,000 / 1,000: %.2f times (goal at most %g): %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    return ratio <= kGoal ? 0 : 1;
}
