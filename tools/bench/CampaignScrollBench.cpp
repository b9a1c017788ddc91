// Scrolling a campaign of 1,000 entries from its top to its end, the entries answered at once:
// the list takes the page, asks every row's height and makes the cells of the rows in view at
// each screen. Against the same scroll of a list whose heights were computed beforehand; the
// campaign page should take at most 1.3 times as long: the median ratio of rounds of the two in
// pairs, each on a page of its own made before it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BestOf.h"
#include "Circle/ShowZarvMainCell.h"
#include "Circle/ShowZarvMainViewController.h"
#include "SampleText.h"
#include "Widgets/QAVTableView.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "ui/Screen.h"

namespace {

constexpr int64_t kEntries = 1000;
const char* const kWords[] = {"阳台", "上新添的", "藤编", "收纳篮", "，", "春天", "就该", "这样清爽", "。", "周末", "野餐",
                              "手冲咖啡", "樱花", "限定", "Zarv", "！"};

fnd::Value campaignPage() {
    std::mt19937 rng(50);
    auto rows = fnd::Value::array();
    for (int64_t i = 0; i < kEntries; ++i)
        rows.append(fnd::Value::dict({{"id", 9101 + i},
                                      {"c", zarv::bench::sentence(rng, 4 + rng() % 40, kWords)},
                                      {"pic", "http://127.0.0.1:1/p.png"},
                                      {"reply", static_cast<int64_t>(rng() % 60)},
                                      {"praise", static_cast<int64_t>(rng() % 400)},
                                      {"user", fnd::Value::dict({{"uid", 1000 + i % 7}, {"nick", "春日收纳家"}, {"head", ""}})}}));
    auto act = fnd::Value::dict({{"id", 91}, {"title", "晒出你的春日好物"}, {"des", "春天来了。"}, {"type", 0}});
    return fnd::Value::dict({{"act", act}, {"total", kEntries}, {"datas", rows}});
}

// The campaign home answered at once with every entry.
class AnsweredCampaign : public zarv::ShowZarvMainViewController {
public:
    explicit AnsweredCampaign(const fnd::Value& page) : page_(page) {}

protected:
    void requestPage(int64_t, int64_t, zarv::NetworkResultBlock success, zarv::NetworkResultBlock) override {
        success(200, "", page_);
    }

private:
    fnd::Value page_;
};

// The same page whose row heights come from a table made beforehand.
class PrecomputedCampaign : public AnsweredCampaign {
public:
    PrecomputedCampaign(const fnd::Value& page, const std::vector<double>& heights) : AnsweredCampaign(page), heights_(heights) {}
    double heightForRow(ui::TableView&, ui::IndexPath path) override {
        return path.section == 1 ? heights_[static_cast<size_t>(path.row)] : 0;
    }

private:
    const std::vector<double>& heights_;
};

// Loads the page (the answer fills the list) and scrolls it a screen at a time to its end.
double loadAndScroll(zarv::ShowZarvMainViewController& page) {
    page.view();
    auto& table = *page.list().table();
    const double screen = table.bounds().height();
    double y = 0;
    for (; y + screen < table.contentSize().height; y += screen) {
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
    }
    return y;
}

void BM_CampaignScroll(benchmark::State& state) {
    const auto page = campaignPage();
    for (auto _ : state) {
        state.PauseTiming();
        auto campaign = std::make_shared<AnsweredCampaign>(page);
        state.ResumeTiming();
        benchmark::DoNotOptimize(loadAndScroll(*campaign));
    }
}
BENCHMARK(BM_CampaignScroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    const auto page = campaignPage();
    // The page shows every entry of the answer: an empty list would scroll in no time.
    {
        auto probe = std::make_shared<AnsweredCampaign>(page);
        const double scrolled = loadAndScroll(*probe);
        const int64_t shown = probe->list().table()->numberOfRows(1);
        if (shown != kEntries || scrolled <= 0) {
            std::fprintf(stderr, "the campaign shows %lld entries of %lld\n", static_cast<long long>(shown),
                         static_cast<long long>(kEntries));
            return 2;
        }
    }
    zarv::bench::runBenchmarks(argc, argv);
    const double W = ui::Screen::main().bounds().width();
    std::vector<double> heights;
    for (size_t i = 0; i < page.get("datas").size(); ++i)
        heights.push_back(zarv::ShowZarvMainCell::showZarvMainCell_Height(zarv::ActJoinSummary(page.get("datas").at(i)), W));
    std::shared_ptr<zarv::ShowZarvMainViewController> answered, precomputed;
    const auto newAnswered = [&] { return std::make_shared<AnsweredCampaign>(page); };
    const auto newPrecomputed = [&] { return std::make_shared<PrecomputedCampaign>(page, heights); };
    const auto rounds = zarv::bench::pairedRounds(
        [&] { return loadAndScroll(*answered); }, [&] { return loadAndScroll(*precomputed); }, 21,
        [&] { zarv::bench::renew(answered, newAnswered); }, [&] { zarv::bench::renew(precomputed, newPrecomputed); });
    return zarv::bench::pairedMedianReport("1,000-entry campaign scrolled to its end", "with precomputed heights", 1.3, rounds);
}
