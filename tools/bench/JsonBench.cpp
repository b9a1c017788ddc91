// Reading a server feed: parsing with nlohmann::json alone against fnd::Value parsing, and against
// fnd::Value parsing plus reading every field through the nil-safe getters, as the list pages do.
// Parsing alone should take less time than nlohmann's parse; parsing and reading should stay within
// twice it. Both are judged on the median of paired rounds taken in turns.


#include <nlohmann/json.hpp>

#include <random>
#include <string>

#include "BestOf.h"
#include "Category/SafeAccess.h"
#include "foundation/Value.h"

namespace {

using fnd::Value;

// Each entry is a whole UTF-8 string, so however they are joined the text stays valid UTF-8, which
// dump() requires: it throws on broken sequences.
const char* const kWords[] = {"今天", "入手", "了", "一款", "耳机", "音质", "非常", "不错", "推荐", "大家",
                              "Zarv", "开箱", "测评", "颜值", "很高", "，", "。", "！", "续航", "降噪"};

// Draws with repeats. Each word takes one number from the shared generator, so changing a count
// here or at a caller shifts everything drawn after it.
std::string words(std::mt19937& rng, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kWords[rng() % std::size(kWords)];
    return out;
}

// About 1 MB of feed pages: posts with ids, nested users, picture lists, Chinese texts and nulls.
const std::string& feed() {
    static const std::string text = [] {
        // The fixed seed and the plain remainders give the same feed on every run. The standard's
        // distributions could differ between libraries.
        std::mt19937 rng(20260305);
        nlohmann::json list = nlohmann::json::array();
        int64_t id = 1772694000000;
        while (true) {
            nlohmann::json post;
            post["tid"] = id++;
            post["title"] = words(rng, 6);
            post["content"] = words(rng, 40);
            post["type"] = static_cast<int>(rng() % 5);
            // The id has already moved on here: the first post has tid 1772694000000 and ctime
            // 1772694000001 * 7 = 12408858000007. Both need 64 bits.
            post["ctime"] = id * 7;
            post["replies"] = static_cast<int>(rng() % 500);
            post["likes"] = std::to_string(rng() % 900);  // counts sometimes arrive as text
            post["price"] = static_cast<double>(rng() % 100000) / 100.0;
            post["extra"] = nullptr;
            nlohmann::json user;
            user["uid"] = static_cast<int64_t>(100000 + rng() % 900000);
            user["nick"] = words(rng, 2);
            user["head"] = "https://img.example.cn/head/" + std::to_string(rng()) + ".jpg";
            user["level"] = static_cast<int>(rng() % 10);
            user["verified"] = rng() % 2 == 0;
            // Both arms are wrapped because a bare nullptr and a literal would share the type
            // const char*, and the null arm would no longer be a JSON null.
            user["city"] = rng() % 3 == 0 ? nlohmann::json(nullptr) : nlohmann::json("上海");
            post["user"] = user;
            nlohmann::json pics = nlohmann::json::array();
            // n is drawn once, before the loop, giving 0 to 5 entries, nulls included.
            for (unsigned p = 0, n = rng() % 6; p < n; ++p) {
                if (rng() % 7 == 0) {
                    pics.push_back(nullptr);
                    continue;
                }
                // A braced list of pairs that each start with a string becomes an object, not an
                // array.
                pics.push_back({{"url", "https://img.example.cn/p/" + std::to_string(rng()) + ".jpg"},
                                {"w", 640 + static_cast<int>(rng() % 640)},
                                {"h", 480 + static_cast<int>(rng() % 640)}});
            }
            post["pics"] = pics;
            nlohmann::json tags = nlohmann::json::array();
            for (unsigned t = 0, n = rng() % 4; t < n; ++t) tags.push_back(words(rng, 1));
            post["tags"] = tags;
            list.push_back(post);
            // dump() writes out the whole list, so it runs only at every 64th post. The feed
            // therefore ends on a multiple of 64 posts.
            if (list.size() % 64 == 0 && list.dump().size() > 1000000) break;
        }
        nlohmann::json page = {{"status", 200}, {"message", "成功"},
                               {"attachment", {{"total", list.size()}, {"list", list}}}};
        return page.dump();
    }();
    return text;
}

// The size is only the count of top-level members, 3 for this page. Freeing the parsed tree falls
// inside the round too.
size_t nlohmannParse() {
    auto json = nlohmann::json::parse(feed());
    return json.size();
}

// Everything a list page reads from one post.
int64_t readPost(const Value& post) {
    using namespace zarv;
    // Adding every field into one result makes each read count. A post adds about 1.4e13, mostly
    // ctime, so 64 bits would hold some 650,000 posts.
    int64_t sum = longlongForKey(post, "tid") + intValueForKey(post, "type") + longlongForKey(post, "ctime") +
                  intValueForKey(post, "replies") + intValueForKey(post, "likes") +
                  static_cast<int64_t>(doubleValueForKey(post, "price"));
    sum += static_cast<int64_t>(stringValueForKey(post, "title").size() + stringValueForKey(post, "content").size());
    sum += safeObjectForKey(post, "extra").isNil() ? 1 : 0;
    Value user = safeObjectForKey(post, "user");
    sum += longlongForKey(user, "uid") + intValueForKey(user, "level") + intValueForKey(user, "verified");
    sum += static_cast<int64_t>(stringValueForKey(user, "nick").size() + stringValueForKey(user, "head").size() +
                                stringValueForKey(user, "city").size());
    Value pics = safeObjectForKey(post, "pics");
    // Null entries are not skipped: their three fields are asked for like those of any other
    // picture.
    for (size_t i = 0; i < pics.size(); ++i) {
        Value pic = safeObjectAtIndex(pics, i);
        sum += static_cast<int64_t>(stringValueForKey(pic, "url").size()) + intValueForKey(pic, "w") +
               intValueForKey(pic, "h");
    }
    Value tags = safeObjectForKey(post, "tags");
    // Tags are bare strings, so the element itself is read, with no key.
    for (size_t i = 0; i < tags.size(); ++i) sum += static_cast<int64_t>(safeObjectAtIndex(tags, i).stringValue().size());
    return sum;
}

size_t valueParseAndRead() {
    Value page = Value::fromJSON(feed());
    Value attachment = zarv::safeObjectForKey(page, "attachment");
    int64_t sum = zarv::intValueForKey(page, "status") + zarv::intValueForKey(attachment, "total");
    Value list = zarv::safeObjectForKey(attachment, "list");
    for (size_t i = 0; i < list.size(); ++i) sum += readPost(zarv::safeObjectAtIndex(list, i));
    return static_cast<size_t>(sum);
}

// Returns the top-level size as nlohmannParse does, so the two rounds differ only in the parser.
size_t valueParse() {
    Value page = Value::fromJSON(feed());
    return page.size();
}

// The round is a template argument, so one body serves all three benchmarks. The feed's size per
// iteration gives the bytes per second.
template <size_t (*Round)()>
void BM_Round(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Round());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(feed().size()));
}

BENCHMARK(BM_Round<nlohmannParse>)->Name("BM_NlohmannParse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Round<valueParseAndRead>)->Name("BM_ValueParseAndRead")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Round<valueParse>)->Name("BM_ValueParse")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    feed();  // made once, outside every timing
    zarv::bench::runBenchmarks(argc, argv);
    // Odd, so the median is a single middle ratio, the 21st of 41 in order.
    constexpr int kRounds = 41;
    const auto parse = zarv::bench::pairedRounds(valueParse, nlohmannParse, kRounds);
    const int parseStatus = zarv::bench::pairedMedianReport("fnd::Value parse", "nlohmann parse", 1.0, parse);
    const auto parseAndRead = zarv::bench::pairedRounds(valueParseAndRead, nlohmannParse, kRounds);
    const int readStatus =
        zarv::bench::pairedMedianReport("fnd::Value parse and read", "nlohmann parse", 2.0, parseAndRead);
    // Both comparisons have run and reported by now, so a miss in the first does not hide the
    // second. Either one makes the exit status 1.
    return parseStatus != 0 || readStatus != 0 ? 1 : 0;
}
