// A province change on the area wheel of the picker sheet (the city query on the area database,
// opened read-only and closed again, and the city column reloaded) against the same open, query
// and close through SQLite's C interface alone. The first should stay within 1.5 times the second:
// the median ratio of rounds of the two in pairs.
//   build/tools/bench/zarv-bench-zone

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BestOf.h"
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

// The next province picked on the wheel: the city column reloaded from the database. Answers the
// cities it shows.
int64_t provinceChange() {
    auto& f = fixture();
    static const auto wheel = zarv::bench::findById<ui::PickerView>(f.picker, "picker.areaWheel");
    static int64_t row = 0;
    row = (row + 1) % static_cast<int64_t>(f.provinces.size());
    wheel->pickRow(row, 0);
    return wheel->numberOfRowsInComponent(1);
}

// The same open, city query and close of the next province with SQLite alone. Answers the cities.
size_t cityQueryWithSqliteAlone() {
    auto& f = fixture();
    static size_t next = 0;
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
    return cities.size();
}

void BM_ProvinceChangeOnTheWheel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(provinceChange());
}
BENCHMARK(BM_ProvinceChangeOnTheWheel);

void BM_CityQueryWithSqliteAlone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cityQueryWithSqliteAlone());
}
BENCHMARK(BM_CityQueryWithSqliteAlone);

// A round: a province change for each of 40 provinces in turn, some milliseconds in all.
template <class F>
auto fortyTimes(F f) {
    return [f] {
        int64_t cities = 0;
        for (int i = 0; i < 40; ++i) cities += static_cast<int64_t>(f());
        return cities;
    };
}

}  // namespace

int main(int argc, char** argv) {
    // Changes that bring no cities would time an empty wheel.
    if (fortyTimes(provinceChange)() == 0 || fortyTimes(cityQueryWithSqliteAlone)() == 0) {
        std::fprintf(stderr, "the provinces brought no cities\n");
        return 2;
    }
    zarv::bench::runBenchmarks(argc, argv);
    const auto rounds = zarv::bench::pairedRounds(fortyTimes(provinceChange), fortyTimes(cityQueryWithSqliteAlone), 41);
    return zarv::bench::pairedMedianReport("a province change on the area wheel", "the same query with SQLite alone", 1.5, rounds);
}
