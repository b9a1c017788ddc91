// Applying a post reply of 200 body blocks (150 paragraphs, 50 pictures) and 100 replies to the
// post detail page and asking every row's height, against measuring the same texts directly at
// the rows' widths. The page should take at most 2 times as long: the median ratio of rounds of
// the two in pairs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "BestOf.h"
#include "FindView.h"
#include "SampleText.h"
#include "Category/VOZedor.h"
#include "Post/TieZiDetailViewController.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace {

// Builds one fixed post reply from seeded random words and runs it down two paths that answer a
// sum of heights or a row's place. One path hands the reply to a single page kept for the whole
// run and asks its table for the last reply row; the other walks the same strings and measures
// each with no page or table. Both read the same lazily built data, so the texts can't differ
// between them. The two run first as separate benchmarks, then in pairs whose result becomes the
// exit status.
const char* const kWords[] = {"这个", "颜色", "真好看", "，", "请问", "在哪里", "买的", "？", "同款", "已经", "收藏",
                              "了", "。", "Zarv", "做工", "很细", "价格", "也合适", "推荐", "！", "黄铜", "台灯"};

// The count is of list entries, so punctuation marks count as words and entries may repeat.
std::string sentence(std::mt19937& rng, size_t words) {
    std::string text;
    for (size_t i = 0; i < words; ++i) text += kWords[rng() % std::size(kWords)];
    return text;
}

// The strings are kept beside the reply built from them, so that the direct measurement need not
// unpack the blocks.
struct Data {
    fnd::Value reply;
    std::vector<std::string> paragraphs, replies;
};

const Data& data() {
    static const Data d = [] {
        Data out;
        // The fixed seed gives the same texts on each run; adding or reordering draws below
        // changes all texts after that point.
        std::mt19937 rng(20);
        auto blocks = fnd::Value::array();
        for (int i = 0; i < 200; ++i) {
            // Indexes 3, 7, up to 199 become pictures, 750 wide and 403 to 599 high, so no two
            // share a height.
            if (i % 4 == 3) {
                blocks.append(fnd::Value::dict(
                    {{"t", 2}, {"pic", fnd::Value::dict({{"img", "http://127.0.0.1:1/p.png"}, {"w", 750}, {"h", 400 + i}})}}));
            } else {
                out.paragraphs.push_back(sentence(rng, 10 + rng() % 80));
                blocks.append(fnd::Value::dict({{"t", 1}, {"c", out.paragraphs.back()}}));
            }
        }
        auto replies = fnd::Value::array();
        for (int i = 0; i < 100; ++i) {
            out.replies.push_back(sentence(rng, 3 + rng() % 30));
            replies.append(fnd::Value::dict({{"id", i + 1}, {"c", out.replies.back()},
                                             {"user", fnd::Value::dict({{"uid", i}, {"nick", "小白"}})}}));
        }
        auto topic = fnd::Value::dict({{"id", 5}, {"title", "周末露营装备清单"}, {"imageText", blocks},
                                       {"user", fnd::Value::dict({{"uid", 3}})}});
        out.reply = fnd::Value::dict({{"topic", topic}, {"replytotal", 100}, {"reply", replies}});
        return out;
    }();
    return d;
}

std::shared_ptr<zarv::TieZiDetailViewController> page() {
    // Created with its view on the first call and reused, so later rounds time applying the reply,
    // not building the page.
    static auto p = [] {
        auto page = zarv::TieZiDetailViewController::initWithNibName("TieZiDetailViewController");
        page->view();
        return page;
    }();
    return p;
}

double applyAndMeasure() {
    auto p = page();
    // A cached reply (code 1000): the page applies it whole.
    // The reload asks every row's height; the last row's place needs them all.
    p->topicLoaded(1000, data().reply);
    auto& table = *zarv::bench::findById<ui::TableView>(p->view(), "page.table");
    const int64_t last = table.numberOfRows(zarv::TieZiDetailViewController::kSectionReply) - 1;
    return table.rectForRow({zarv::TieZiDetailViewController::kSectionReply, last}).maxY();
}

double measureDirectly() {
    const double W = ui::Screen::main().bounds().width();
    // Fonts and widths must follow the page's rows, or the ratio compares different line breaks.
    // With a screen 375 points wide, paragraphs wrap at 345 and replies at 270.
    const ui::Font text = ui::Font::systemFont(17), reply = ui::Font::systemFont(15);
    double sum = 0;
    for (const auto& p : data().paragraphs)
        sum += zarv::VOZedor::labSizeWithStr(fnd::Value(p), text, static_cast<int32_t>(W - 30), 9).height;
    for (const auto& r : data().replies)
        sum += std::floor(zarv::bench::textHeight(r, reply, std::trunc(W - 105)));
    return sum;
}

void BM_ApplyPostReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(applyAndMeasure());
}
BENCHMARK(BM_ApplyPostReply)->Unit(benchmark::kMillisecond);

void BM_MeasurePostTexts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureDirectly());
}
BENCHMARK(BM_MeasurePostTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Comes before the first use of the page, which is then created on the virtual-clock loop.
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(applyAndMeasure, measureDirectly, 31);
    return zarv::bench::pairedMedianReport("post reply applied with every row height", "the texts measured directly", 2, rounds);
}
