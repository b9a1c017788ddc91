// Builds the area database of the area picker from its plain-text source:
//   zarv-zonedb resources/zone/areas.txt BUNDLE/libzone.db
// Tables: province (proname, proid) in the source's order, and cityinfo (pid, pname, cname,
// solenum) with the city "其它" (code PP9900) last in every province. The file is written under a
// temporary name and renamed, so a failed run leaves no half-written database.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/SqliteDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOther = "其它";
// A province's code times 10000 plus this suffix is the code of its added city: province 11 gets
// 119900.
constexpr int64_t kOtherSuffix = 9900;

struct City {
    int64_t code;
    std::string name;
};

// Cities stay in the order of the source; the added "其它" is not among them, since writeDatabase
// appends it while writing.
struct Province {
    int64_t code;
    std::string name;
    std::vector<City> cities;
};

// An empty string is refused too, so a line without a code fails the same check as one with
// letters in it.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Appends to out as it reads and stops at the first bad line, so after a false return out may hold
// the provinces read so far. A city has to follow its own province, which is why looking at
// out.back() is enough to place it.
bool readSource(const fs::path& path, std::vector<Province>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // line's number in the source file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, name, rest;
        // Both fields end at whitespace, so a name cannot contain a space: "1101 A B" would leave
        // " B" in rest and be refused, while trailing blanks pass. A line of blanks alone gives no
        // code and is an error, not an empty line.
        fields >> code >> name;
        std::getline(fields, rest);
        const std::string where = path.filename().string() + ":" + std::to_string(number) + ": ";
        if (!allDigits(code) || name.empty() || rest.find_first_not_of(" \t") != std::string::npos) {
            error = where + "expected a code and a name";
            return false;
        }
        const int64_t value = std::stoll(code);
        // The number of digits written, not the value, tells a province from a city.
        if (code.size() == 2) {
            for (const auto& p : out)
                if (p.code == value) {
                    error = where + "province " + code + " comes twice";
                    return false;
                }
            out.push_back({value, name, {}});
        } else if (code.size() == 6) {
            // Integer division drops the last four digits: 110100 / 10000 is 11, which must be the
            // code of the province read last.
            if (out.empty() || value / 10000 != out.back().code) {
                error = where + "city " + code + " is not in the province above it";
                return false;
            }
            // Either a code ending in 9900 or the name itself would clash with the city that
            // writeDatabase adds.
            if (value % 10000 == kOtherSuffix || name == kOther) {
                error = where + "\"其它\" is added by the tool";
                return false;
            }
            out.back().cities.push_back({value, name});
        } else {
            error = where + "a code has two (province) or six (city) digits";
            return false;
        }
    }
    // A source of nothing but comments and blank lines ends here.
    if (out.empty()) {
        error = path.string() + " names no province";
        return false;
    }
    return true;
}

// Fills a new database at path; on failure error is set and a partial file may remain, which the
// caller removes.
bool writeDatabase(const std::vector<Province>& provinces, const fs::path& path, std::string& error) {
    std::error_code ec;
    // The CREATE TABLE statements have no IF NOT EXISTS, so tables left in an old file would make
    // them fail.
    fs::remove(path, ec);
    auto db = fnd::SqliteDatabase::open(path, &error);
    if (!db) return false;
    const bool ok = db->transaction([&] {
        if (!db->execute("CREATE TABLE province (id INTEGER PRIMARY KEY, proname TEXT NOT NULL, proid TEXT NOT NULL)") ||
            !db->execute("CREATE TABLE cityinfo (id INTEGER PRIMARY KEY, pid TEXT NOT NULL, pname TEXT NOT NULL, "
                         "cname TEXT NOT NULL, solenum INTEGER NOT NULL)") ||
            !db->execute("CREATE INDEX cityinfo_pid ON cityinfo (pid)") ||
            !db->execute("CREATE INDEX cityinfo_solenum ON cityinfo (solenum)"))
            return false;
        // Neither INSERT gives an id, so SQLite numbers the rows as they are inserted, and
        // ordering by id gives back the source's order.
        for (const auto& p : provinces) {
            const std::string proid = std::to_string(p.code);
            if (!db->execute("INSERT INTO province (proname, proid) VALUES (?, ?)", {p.name, proid})) return false;
            // A copy, because provinces is const. A province without cities still gets one row,
            // its "其它".
            std::vector<City> cities = p.cities;
            cities.push_back({p.code * 10000 + kOtherSuffix, kOther});
            for (const auto& c : cities)
                if (!db->execute("INSERT INTO cityinfo (pid, pname, cname, solenum) VALUES (?, ?, ?, ?)",
                                 {proid, p.name, c.name, c.code}))
                    return false;
        }
        return true;
    });
    if (!ok) error = "cannot write " + path.string() + ": " + db->lastError();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zarv-zonedb SOURCE.txt OUTPUT.db\n";
        return 2;
    }
    const fs::path source = argv[1], output = argv[2];
    std::vector<Province> provinces;
    std::string error;
    if (!readSource(source, provinces, error)) {
        std::cerr << "zarv-zonedb: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    // The result is not checked: a bare file name has an empty parent path and needs no directory.
    fs::create_directories(output.parent_path(), ec);
    // Next to the output, so the rename stays within one file system; until then an existing
    // output is left as it was.
    const fs::path temp = output.string() + ".tmp";
    if (!writeDatabase(provinces, temp, error)) {
        std::cerr << "zarv-zonedb: " << error << "\n";
        fs::remove(temp, ec);
        return 1;
    }
    fs::rename(temp, output, ec);
    if (ec) {
        std::cerr << "zarv-zonedb: cannot move the database into place: " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
