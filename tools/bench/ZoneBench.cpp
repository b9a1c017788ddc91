// A province change on the area wheel of the picker sheet (the city query on the area database,
// opened read-only and closed again, and the city column reloaded) against the same open, query
// and close through SQLite's C interface alone. The first should stay within 1.5 times the second.
//   build/tools/bench/zarv-bench-zone

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FindView.h"
#include "Widgets/QAVPickerView.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "ui/Screen.h"

namespace {

struct Fixture {
    std::string path;
    std::shared_ptr<zarv::QAVPickerView> picker;
    std::vector<std::string> provinces;
    Fixture() {
        // Each choice writes a console line; the comparison is about the database and the wheel.
        setenv("ZARV_LOG_LEVEL", "warn", 1);
        path = fnd::Bundle::main().pathForResource("libzone", "db");
        if (path.empty()) std::abort();
        picker = zarv::QAVPickerView::initWithFrame(ui::Screen::main().bounds(), zarv::kPickerArea);
        for (const auto& p : picker->areaArray1().items()) provinces.push_back(p.get("number").stringValue());
        if (provinces.empty()) std::abort();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ProvinceChangeOnTheWheel(benchmark::State& state) {
    auto& f = fixture();
    auto wheel = zarv::bench::findById<ui::PickerView>(f.picker, "picker.areaWheel");
    const auto count = static_cast<int64_t>(f.provinces.size());
    int64_t row = 0;
    for (auto _ : state) {
        row = (row + 1) % count;
        wheel->pickRow(row, 0);
        benchmark::DoNotOptimize(wheel->numberOfRowsInComponent(1));
    }
}
BENCHMARK(BM_ProvinceChangeOnTheWheel);

void BM_CityQueryWithSqliteAlone(benchmark::State& state) {
    auto& f = fixture();
    size_t next = 0;
    for (auto _ : state) {
        next = (next + 1) % f.provinces.size();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select * from cityinfo WHERE pid = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, f.provinces[next].c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::pair<std::string, int64_t>> cities;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            cities.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)), sqlite3_column_int64(stmt, 4));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        benchmark::DoNotOptimize(cities);
    }
}
BENCHMARK(BM_CityQueryWithSqliteAlone);

}  // namespace

BENCHMARK_MAIN();
