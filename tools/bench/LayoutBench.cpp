// Preparing the tag layout of the category page (EqualSpaceFlowLayout) for 2,000 tags against the
// collection view's own flow layout preparing the same sizes, in the same run. The tag layout runs
// the flow layout's preparation first and then its own pass, so it should stay within 2 times the
// flow layout alone. The run ends by printing the ratio and fails when it is above 2.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Widgets/EqualSpaceFlowLayout.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"

namespace {

constexpr int64_t kTags = 2000;

// Tag sizes as the category page gives them: 28 high, as wide as a name of two to six characters.
class Sizes : public zarv::EqualSpaceFlowLayoutDelegate, public ui::CollectionViewDataSource {
public:
    std::vector<ui::Size> sizes;
    Sizes() {
        std::mt19937 rng(17);
        for (int64_t i = 0; i < kTags; ++i) sizes.push_back({28.0 + 14.0 * static_cast<double>(2 + rng() % 5), 28});
    }
    int64_t numberOfItems(ui::CollectionView&, int64_t) override { return kTags; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, ui::IndexPath) override {
        return std::make_shared<ui::CollectionViewCell>();
    }
    ui::Size sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath p) override {
        return sizes[static_cast<size_t>(p.row)];
    }
};

// A collection view 375 points wide over the sizes, laid out once (its counts are known).
template <class Layout>
struct Setup {
    std::shared_ptr<Sizes> sizes = std::make_shared<Sizes>();
    std::shared_ptr<Layout> layout = std::make_shared<Layout>();
    std::shared_ptr<ui::CollectionView> cv;
    Setup() {
        layout->setSectionInset({10, 0, 10, 15});
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        if constexpr (std::is_same_v<Layout, zarv::EqualSpaceFlowLayout>) layout->setDelegate(sizes);
        cv = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 375, 600}, layout);
        cv->setDataSource(sizes);
        cv->setCollectionDelegate(sizes);
        cv->layoutIfNeeded();
    }
};

void BM_FlowLayoutPrepare(benchmark::State& state) {
    Setup<ui::CollectionViewFlowLayout> s;
    for (auto _ : state) {
        s.layout->prepareLayout();
        benchmark::DoNotOptimize(s.layout->collectionViewContentSize());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTags);
}
BENCHMARK(BM_FlowLayoutPrepare);

void BM_EqualSpaceFlowLayoutPrepare(benchmark::State& state) {
    Setup<zarv::EqualSpaceFlowLayout> s;
    for (auto _ : state) {
        s.layout->prepareLayout();
        benchmark::DoNotOptimize(s.layout->itemAttributes().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTags);
}
BENCHMARK(BM_EqualSpaceFlowLayoutPrepare);

// Keeps each benchmark's time per iteration as it reports it.
class Ratio : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto flow = reporter.perIteration.find("BM_FlowLayoutPrepare");
    auto tags = reporter.perIteration.find("BM_EqualSpaceFlowLayoutPrepare");
    if (flow == reporter.perIteration.end() || tags == reporter.perIteration.end() || flow->second <= 0) return 0;
    const double ratio = tags->second / flow->second;
    std::printf("EqualSpaceFlowLayout / flow layout: %.2f times (target: 2 at most)\n", ratio);
    return ratio <= 2 ? 0 : 1;
}
