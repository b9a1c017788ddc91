// Row heights of a conversation of 1,000 messages of every kind (six in ten texts with
// emoticons, then pictures, voice notes, card lists and share cards), against measuring the same
// texts once each with the plain text measurer at the bubble's width. The heights should take at
// most twice as long as the plain measuring. The two are timed in 31 paired rounds, one of each
// back to back (the first of the pair taking turns), and the median of the rounds' ratios is
// judged, so that other work on the machine weighs on both sides alike.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BestOf.h"
#include "SampleText.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/QAVChatActShareCell.h"
#include "Message/QAVChatMessageCardCell.h"
#include "Message/QAVChatMessageGroupPicCell.h"
#include "Message/QAVChatMessageGroupSoundCell.h"
#include "Message/QAVChatMessageGroupTextCell.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextMeasurer.h"

namespace {

using zarv::PrivateChatMessageModel;

std::shared_ptr<PrivateChatMessageModel> make(int32_t type, std::string content, std::string excontent) {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageType(type);
    m->setContent(std::move(content));
    m->setExcontent(fnd::Value(std::move(excontent)));
    return m;
}

// 1,000 messages; texts of 4 to 60 characters with up to three emoticons.
const std::vector<std::shared_ptr<PrivateChatMessageModel>>& conversation() {
    static const std::vector<std::shared_ptr<PrivateChatMessageModel>> all = [] {
        std::mt19937 rng(38);
        std::vector<std::shared_ptr<PrivateChatMessageModel>> out;
        const std::string cards = R"([{"pic":"p","title":"本周好物"},{"pic":"p","title":"横评"},{"title":"市集"}])";
        for (int i = 0; i < 1000; ++i) {
            const unsigned kind = rng() % 10;
            if (kind < 6) {
                out.push_back(make(1, zarv::bench::chatText(rng), ""));
            } else if (kind == 6) {
                out.push_back(make(2, "", R"({"big":"b","small":"s"})"));
            } else if (kind == 7) {
                out.push_back(make(3, "", R"({"time":4500,"url":"u"})"));
            } else if (kind == 8) {
                out.push_back(make(5, "", cards));
            } else {
                out.push_back(make(6, "", "{}"));
            }
        }
        return out;
    }();
    return all;
}

int32_t rowHeight(const PrivateChatMessageModel& m) {
    const double W = ui::Screen::main().bounds().width();
    switch (m.messageType()) {
    case 2: case 7: case 8: return zarv::QAVChatMessageGroupPicCell::returnCellHeight();
    case 3: return zarv::QAVChatMessageGroupSoundCell::returnCellHeight();
    case 5: return zarv::QAVChatMessageCardCell::QAVChatMessageCardCellHeight(m, W);
    case 6: return zarv::QAVChatActShareCell::QAVChatActShareCardCellHeight();
    default: return zarv::QAVChatMessageGroupTextCell::returnCellHeight(m.content(), W);
    }
}

double allHeights() {
    double total = 0;
    for (const auto& m : conversation()) total += rowHeight(*m);
    return total;
}

double measureTexts() {
    const ui::Font font = ui::Font::systemFont(zarv::QAVChatMessageGroupTextCell::kFontSize);
    const double width = ui::Screen::main().bounds().width() - 130;
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::CharWrap;
    double total = 0;
    for (const auto& m : conversation())
        if (m->messageType() == 1) total += ui::TextMeasurer::boundingSize(*m->content(), font, {width, 9999}, options).height;
    return total;
}

void BM_ConversationRowHeights(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(allHeights());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * conversation().size()));
}
BENCHMARK(BM_ConversationRowHeights)->Unit(benchmark::kMillisecond);

void BM_MeasureTextsPlain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(measureTexts());
}
BENCHMARK(BM_MeasureTextsPlain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(allHeights, measureTexts, 31);
    return zarv::bench::pairedMedianReport("conversation row heights", "plain text measuring", 2, rounds);
}
