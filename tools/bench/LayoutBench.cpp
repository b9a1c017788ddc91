// Preparing the tag layout of the category page (EqualSpaceFlowLayout) for 2,000 tags against the
// collection view's own flow layout preparing the same sizes, in the same run. The tag layout runs
// the flow layout's preparation first and then its own pass, so it should stay within 2 times the
// flow layout alone: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BestOf.h"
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

// A round: the layout prepared a few dozen times, some milliseconds in all.
template <class Layout, class Read>
auto preparedTimes(Setup<Layout>& s, Read read) {
    return [&s, read] {
        double sum = 0;
        for (int i = 0; i < 50; ++i) {
            s.layout->prepareLayout();
            sum += read(*s.layout);
        }
        return sum;
    };
}

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    Setup<ui::CollectionViewFlowLayout> flow;
    Setup<zarv::EqualSpaceFlowLayout> tags;
    const auto rounds = zarv::bench::pairedRounds(
        preparedTimes(tags, [](zarv::EqualSpaceFlowLayout& l) { return static_cast<double>(l.itemAttributes().size()); }),
        preparedTimes(flow, [](ui::CollectionViewFlowLayout& l) { return l.collectionViewContentSize().height; }), 41);
    return zarv::bench::pairedMedianReport("EqualSpaceFlowLayout", "the flow layout", 2, rounds);
}
