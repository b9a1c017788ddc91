// Filling a reused mall-tab row with a row of 10 goods tiles (pictures already in the image cache)
// against filling a plain cell with the same picture views and labels. The row should take at
// most 3 times as long: the median ratio of rounds of the two in pairs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Mall/NewShopViewCell.h"
#include "foundation/Value.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "BestOf.h"

namespace {

constexpr int kTiles = 10;

std::string address(int i) { return "http://127.0.0.1:9/bench/tile" + std::to_string(i) + ".png"; }

// The row and its pictures, stored in a cache of their own.
const fnd::Value& row() {
    static const fnd::Value value = [] {
        auto dir = std::filesystem::temp_directory_path() / "zarv-bench-malltab";
        std::filesystem::create_directories(dir);
        auto cache = std::make_shared<ui::ImageCache>(dir);
        const std::string png = ui::Image::solid(ui::Color::rgba(0.2, 0.4, 0.6), {200, 200})->pngData();
        for (int i = -1; i < kTiles; ++i) cache->storeImageData(address(i), png);
        ui::ImageCache::setShared(cache);
        fnd::Value tiles = fnd::Value::array();
        for (int i = 0; i < kTiles; ++i)
            tiles.append(fnd::Value::dict({{"id", 3200 + i},
                                           {"title", "露营折叠椅 轻量款"},
                                           {"price", "￥199"},
                                           {"c", "包邮"},
                                           {"pic", fnd::Value::dict({{"img", address(i)}})}}));
        return fnd::Value::dict({{"pic", address(-1)}, {"f", 1}, {"itemid", 20101}, {"ps", tiles}});
    }();
    return value;
}

std::shared_ptr<zarv::NewShopViewCell> mallRow() {
    static auto cell = zarv::NewShopViewCell::create();
    return cell;
}

int fillMallRow() {
    auto cell = mallRow();
    const zarv::MallShowcase showcase(row());
    cell->setNewShopViewCellWithDict(showcase);
    cell->addViewWithArray(showcase.ps());
    return static_cast<int>(cell->viewArrayM().size());
}

// A plain cell given the same views: a picture, then per tile a picture and three labels.
int fillPlainCell() {
    static auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "plain");
    for (auto& v : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews())) v->removeFromSuperview();
    const double a = 100;
    const ui::Font font = ui::Font::systemFont(12);
    auto big = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 375, 240});
    big->setImageWithURL(address(-1));
    cell->contentView()->addSubview(big);
    const fnd::Value tiles = row().get("ps");
    for (int i = 0; i < kTiles; ++i) {
        const fnd::Value tile = tiles.at(static_cast<size_t>(i));
        auto view = std::make_shared<ui::View>(ui::Rect{(a + 13) * i + 10, 20, a, a});
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, a, a});
        picture->setImageWithURL(tile.get("pic").get("img").stringValue());
        view->addSubview(picture);
        for (const char* key : {"title", "price", "c"}) {
            auto label = std::make_shared<ui::Label>(ui::Rect{5, a + 10, a - 10, 15});
            label->setFont(font);
            label->setText(tile.get(key).stringValue());
            label->sizeToFit();
            view->addSubview(label);
        }
        cell->contentView()->addSubview(view);
    }
    return static_cast<int>(cell->contentView()->subviews().size());
}

void BM_FillMallRow(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fillMallRow());
}
BENCHMARK(BM_FillMallRow)->Unit(benchmark::kMicrosecond);

void BM_FillPlainCell(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fillPlainCell());
}
BENCHMARK(BM_FillPlainCell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    row();
    // The row shows its ten tiles: a row filled with none would be filled in no time.
    if (fillMallRow() != kTiles) {
        std::fprintf(stderr, "the mall row shows %d tiles of %d\n", fillMallRow(), kTiles);
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    auto many = [](int (*fill)()) {
        return [fill] {
            int sum = 0;
            for (int i = 0; i < 200; ++i) sum += fill();
            return sum;
        };
    };
    const auto rounds = zarv::bench::pairedRounds(many(fillMallRow), many(fillPlainCell), 21);
    return zarv::bench::pairedMedianReport("filling the mall row", "filling a plain cell with the same views", 3, rounds);
}
