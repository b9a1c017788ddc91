// A post of the demo world is one record wherever it shows: its author, circle, pictures, title,
// snippet and time on every page that shows it, its page offering its own items, goods and related
// posts, and a reply's words its one writer's.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <regex>

#include "DemoWorld.h"

namespace demo::world {
namespace {

// Two picture lists compare equal only if their addresses come in the same order: [{"img":
// "a.png"}, "b.png"] becomes "a.png b.png ". An object without an img adds just the space, while
// an entry that is neither object nor string makes get throw.
std::string pictures(const json& pics) {
    std::string all;
    for (const auto& pic : pics) all += (pic.is_object() ? pic.value("img", "") : pic.get<std::string>()) + " ";
    return all;
}

// All sources first record what they say, and the checks run only after the last one, so that a
// failure can print every value in conflict with the files that hold it.
TEST_F(DemoWorld, EveryPostHasOneAuthorCirclePictureSetTitleAndSnippet) {
    std::map<int64_t, std::map<std::string, Sayings>> posts;  // id -> field -> value -> files
    // These two run the other way, from a text to the posts using it, and so catch two posts
    // sharing a title, which the per-post map cannot see.
    std::map<std::string, std::set<int64_t>> idsOfTitle, idsOfSnippet;
    std::map<int64_t, Sayings> circleNames;
    // Saying the same value again only adds a file name to its set; a different value makes a
    // second key, and that second key is what the size checks below detect.
    const auto note = [&](int64_t id, const std::string& field, const std::string& value, const std::string& file) {
        posts[id][field][value].insert(file);
    };
    // The author is passed in because a seed record keeps it in uid while a page's row keeps it in
    // user.uid. The post must have a title, which is read without a default.
    const auto notePost = [&](const json& post, int64_t author, const std::string& file) {
        const int64_t id = postId(post);
        note(id, "author", std::to_string(author), file);
        note(id, "title", post["title"].get<std::string>(), file);
        idsOfTitle[post["title"].get<std::string>()].insert(id);
        // An empty snippet is no statement. Recorded, it would make all the posts without words
        // share the snippet "" and fail the check that a snippet belongs to one post.
        if (post.contains("c") && !post["c"].get<std::string>().empty()) {
            note(id, "snippet", post["c"].get<std::string>(), file);
            idsOfSnippet[post["c"].get<std::string>()].insert(id);
        }
        if (post.contains("community") && post["community"].is_object() && post["community"].contains("id")) {
            const int64_t circle = post["community"]["id"].get<int64_t>();
            note(id, "circle", std::to_string(circle), file);
            // Both keys feed one set of names, so a circle called one thing by name and another by
            // nick counts as having two names.
            for (const char* key : {"name", "nick"})
                if (post["community"].contains(key))
                    circleNames[circle][post["community"][key].get<std::string>()].insert(file);
        }
        // A row with an empty picture list is passed over, so it does not contradict a row that
        // shows the post's pictures.
        if (post.contains("pics") && post["pics"].is_array() && !post["pics"].empty())
            note(id, "pictures", pictures(post["pics"]), file);
    };

    const json seeded = seed("posts.json");
    // Ends the test here if the table is no JSON array, before the loop reads fields from it.
    ASSERT_TRUE(seeded.is_array());
    for (const auto& post : seeded) notePost(post, post["uid"].get<int64_t>(), "seed/posts.json");
    int inFiles = 0;
    for (const auto& file : staticFiles())
        eachObject(file.body, isPostRow, [&](const json& post) {
            ++inFiles;
            const int64_t author = post["user"]["uid"].get<int64_t>();
            // A row can match by its words alone and have no title, which notePost would read;
            // only its author can be compared.
            if (isPost(post)) notePost(post, author, file.name);
            else note(postId(post), "author", std::to_string(author), file.name);
        });
    // The circle records add their names to those the posts gave, so a post that calls its circle
    // by an outdated name fails in the last loop.
    const json circles = seed("circles.json");
    for (const auto& circle : circles)
        circleNames[circle["id"].get<int64_t>()][circle["name"].get<std::string>()].insert("seed/circles.json");

    // Posts are the state's: no fixed answer names one.
    EXPECT_EQ(inFiles, 0) << "a fixed file shows posts";
    // If the seed titles post 7 "A" and a file titles it "B", the sayings of its title hold two
    // keys, and describe lists both with their sources.
    for (const auto& [id, fields] : posts)
        for (const auto& [field, sayings] : fields)
            EXPECT_EQ(sayings.size(), 1u) << "post " << id << " has more than one " << field << ":" << describe(sayings);
    for (const auto& [title, ids] : idsOfTitle)
        EXPECT_EQ(ids.size(), 1u) << "\"" << title << "\" is the title of " << ids.size() << " posts";
    for (const auto& [snippet, ids] : idsOfSnippet)
        EXPECT_EQ(ids.size(), 1u) << "\"" << snippet << "\" is the snippet of " << ids.size() << " posts";
    for (const auto& [circle, names] : circleNames)
        EXPECT_EQ(names.size(), 1u) << "circle " << circle << " has more than one name:" << describe(names);
}

TEST_F(DemoWorld, ASeededPostShowsItsOneTimeOnEveryPage) {
    std::map<int64_t, int64_t> times;
    for (const auto& post : seed("posts.json")) times[post["id"].get<int64_t>()] = post["time"].get<int64_t>();
    for (const auto& file : staticFiles())
        eachObject(file.body, isPostRow, [&](const json& post) {
            const auto seeded = times.find(postId(post));
            if (seeded == times.end()) return;
            // Either key may carry the time, and both are held to the seed's one value. A value
            // that is not an integer is not compared.
            for (const char* key : {"time", "ct"})
                if (post.contains(key) && post[key].is_number_integer()) {
                    EXPECT_EQ(post[key].get<int64_t>(), seeded->second) << file.name << ": post " << seeded->first << "'s " << key;
                }
        });
}

// Works in two steps: the server's page of each post is asked for and its picture blocks counted,
// then each seed record's picnum is compared with that count.
TEST_F(DemoWorld, APostsPictureCountIsThePicturesItsPageShows) {
    std::map<int64_t, int64_t> shown;  // post -> pictures its page shows
    for (const auto& post : seed("posts.json")) {
        // Posts of type 4 are served by topic/vInfo.json, as the tests below ask for them. They
        // get no entry in shown, and check passes over them for that reason.
        if (post["type"].get<int64_t>() == 4) continue;
        const int64_t id = post["id"].get<int64_t>();
        const json page = demo::test::ok(server(), demo::test::get("topic/info.json", {{"tid", std::to_string(id)}}));
        // Inside this loop the name hides the function pictures, so that function cannot be called
        // here.
        int64_t pictures = 0;
        for (const auto& block : page["topic"].value("imageText", json::array()))
            if (block.contains("t") && block["t"].is_number_integer() && block["t"].get<int64_t>() == 2) ++pictures;
        // A page without picture blocks is stored as 0 rather than left out, so a picnum on that
        // post must then be 0.
        shown[id] = pictures;
    }
    ASSERT_FALSE(shown.empty());
    const auto check = [&](const json& post, const std::string& where) {
        const auto page = shown.find(postId(post));
        // A post without a body of its own shows its cover alone, and counts it alone.
        if (!post.contains("picnum") || page == shown.end()) return;
        EXPECT_EQ(post["picnum"].get<int64_t>(), page->second) << where << ": post " << page->first << "'s picture count";
    };
    for (const auto& post : seed("posts.json")) check(post, "seed/posts.json");
}

// A post's page offers what is its own: the items its tags name and its author linked (then its
// category's), the goods of those items (then its category's), and posts that share its tags or
// its category; each once, never the post itself, and not the same for every post.
TEST_F(DemoWorld, APostsPageOffersItsOwnItemsGoodsAndRelatedPosts) {
    using demo::test::get;
    using demo::test::ok;
    // The maps are read with operator[], which adds a null record for an unknown id. The checks
    // below therefore test membership before they look up an id that came from a page.
    std::map<int64_t, json> items, tags, goods;
    for (const auto& item : seed("items.json")) items[item["id"].get<int64_t>()] = item;
    for (const auto& tag : seed("tags.json")) tags[tag["id"].get<int64_t>()] = tag;
    for (const auto& g : seed("goods.json")) goods[g["id"].get<int64_t>()] = g;
    const json hooks = seed("hooks.json");
    std::map<int64_t, json> posts;
    std::map<int64_t, std::set<int64_t>> tagsOf;
    for (const auto& post : seed("posts.json")) {
        const int64_t id = post["id"].get<int64_t>();
        posts[id] = post;
        // A post's own tags are plain numbers and its photos' tags are objects with an id. Both go
        // into one set, so a tag used in both places counts once.
        for (const auto& tag : post.value("tags", json::array())) tagsOf[id].insert(tag.get<int64_t>());
        for (const auto& tag : post.value("imagetags", json::array())) tagsOf[id].insert(tag["id"].get<int64_t>());
    }
    // Whole lists are stored in order, so two pages offering the same ids in a different order
    // count as two different lists.
    std::set<std::vector<int64_t>> itemLists, goodsLists, postLists;
    for (const auto& [id, post] : posts) {
        SCOPED_TRACE("post " + std::to_string(id) + " " + post["title"].get<std::string>());
        const int64_t category = post["category"].get<int64_t>();
        const bool video = post["type"].get<int64_t>() == 4;
        const json page = ok(server(), get(video ? "topic/vInfo.json" : "topic/info.json", {{"tid", std::to_string(id)}}));

        // Its items: those its tags name, it links and people got hooked on through it, and no other
        // (none of its category's that it does not name).
        std::set<int64_t> named;
        // A tag id that the seed lacks yields a null record, for which contains is false, so it
        // names no item.
        for (const auto& tag : tagsOf[id])
            if (tags[tag].contains("item")) named.insert(tags[tag]["item"].get<int64_t>());
        for (const auto& item : post.value("items", json::array())) named.insert(item.get<int64_t>());
        for (const auto& hook : hooks)
            if (hook["tid"].get<int64_t>() == id) named.insert(hook["itemid"].get<int64_t>());
        std::vector<int64_t> shown;
        for (const auto& entry : page["articleds"]) {
            const int64_t item = entry["a"]["id"].get<int64_t>();
            // Must come before items[item] is read. A failed ASSERT leaves the whole test, so the
            // posts after this one are not checked.
            ASSERT_TRUE(items.count(item)) << "an item the seed does not hold: " << item;
            EXPECT_EQ(std::count(shown.begin(), shown.end(), item), 0) << "item " << item << " twice";
            shown.push_back(item);
            EXPECT_EQ(entry["a"]["name"], items[item]["name"]);
            EXPECT_TRUE(named.count(item)) << "item " << item << " (" << items[item]["name"].get<std::string>()
                                           << ") is not one it names";
            if (items[item].contains("goods")) {
                EXPECT_EQ(entry["p"]["id"], items[item]["goods"]) << "item " << item << "'s goods";
            }
        }
        // Together with the membership check above, this makes the shown items exactly the named
        // ones, in any order: with 3 and 5 named and only 3 shown, the count for 5 is 0 and fails.
        for (int64_t item : named) EXPECT_EQ(std::count(shown.begin(), shown.end(), item), 1) << "item " << item << " it names is left out";
        itemLists.insert(shown);

        // Its goods: those of its items, then its category's, at the seed's price.
        std::set<int64_t> ofItems;
        // Built from the items the page really showed, so the goods are judged against the page's
        // own list.
        for (int64_t item : shown)
            if (items[item].contains("goods")) ofItems.insert(items[item]["goods"].get<int64_t>());
        std::vector<int64_t> offered;
        for (const auto& link : page["product"]) {
            const int64_t g = link["id"].get<int64_t>();
            ASSERT_TRUE(goods.count(g)) << "goods the seed does not hold: " << g;
            EXPECT_EQ(std::count(offered.begin(), offered.end(), g), 0) << "goods " << g << " twice";
            offered.push_back(g);
            EXPECT_TRUE(ofItems.count(g) || goods[g]["category"].get<int64_t>() == category) << "goods " << g << " is not its own";
            EXPECT_EQ(link["title"], goods[g]["title"]);
            const int64_t fen = goods[g]["price"].get<int64_t>();
            // Prices are kept in fen and shown in yuan, with two decimals only when there are odd
            // fen: 12900 gives "129元", 12950 gives "129.50元" and 12905 gives "129.05元". Writing
            // the two digits separately keeps the zero in the last case.
            EXPECT_EQ(link["price"], std::to_string(fen / 100) + (fen % 100 ? "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10) : "") + "元");
        }
        goodsLists.insert(offered);

        // Its related posts: distinct, never itself, sharing a tag or its category.
        std::vector<int64_t> related;
        for (const auto& row : page["ptopic"]) {
            const int64_t other = row["id"].get<int64_t>();
            EXPECT_NE(other, id) << "it recommends itself";
            EXPECT_EQ(std::count(related.begin(), related.end(), other), 0) << "post " << other << " twice";
            related.push_back(other);
            // Also keeps posts[other] from inserting a record into the map the outer loop is
            // walking.
            ASSERT_TRUE(posts.count(other));
            EXPECT_EQ(row["title"], posts[other]["title"]);
            bool shares = posts[other]["category"] == post["category"];
            // Either lookup may insert an empty set for an untagged post. That is allowed in
            // mid-loop because std::map keeps references to its other elements valid.
            for (int64_t tag : tagsOf[other]) shares = shares || tagsOf[id].count(tag);
            EXPECT_TRUE(shares) << "post " << other << " shares neither a tag nor the category";
        }
        EXPECT_FALSE(related.empty());
        postLists.insert(related);
    }
    // Posts about different things offer different things.
    EXPECT_GT(itemLists.size(), posts.size() / 2);
    // A fixed floor of eight different lists, lower than the share asked of items and posts, as
    // posts of one category may be offered the same goods.
    EXPECT_GT(goodsLists.size(), 7u);
    // The division drops the remainder: of 41 posts, at least 21 must have a list unlike the
    // others.
    EXPECT_GT(postLists.size(), posts.size() / 2);
}

// A photo is drawn of one product, and every record that shows it is about that product: a goods
// record shows photos of itself (its picture, its head picture, its page's pictures), a post photos
// of the goods its author linked and people got hooked on through it, so that one maker's headphones
// or kettle never stand in another's review or on another's page. A photo is its folder and name
// less its size (post/kettle-2-750x500.png is post/kettle-2, one drawing at two sizes); a post that
// links nothing claims nothing, and an item without goods stands for itself.
TEST_F(DemoWorld, EveryPhotoShowsOneProductWhereverItIsShown) {
    std::map<int64_t, int64_t> productOfItem;  // goods ids, or an item's own id made negative
    for (const auto& item : seed("items.json")) {
        const int64_t id = item["id"].get<int64_t>();
        // The minus sign keeps an item without goods apart from goods with the same number, as
        // long as ids are positive: item 1004 becomes product -1004.
        productOfItem[id] = item.contains("goods") ? item["goods"].get<int64_t>() : -id;
    }
    // Group 1 is the drawing without its size: "pic/post/kettle-2-750x500.png" and
    // "pic/post/kettle-2.png" both give "post/kettle-2". The search may start after any prefix but
    // must end at ".png", and pictures in folders other than goods and post do not match.
    const std::regex drawn(R"re(pic/((?:goods|post)/[a-z_]+-\d+)(?:-\d+x\d+)?\.png$)re");
    // Collects pictures from the given keys, each a list or a single object, and from the body's
    // blocks whose t is 2. Returning a set makes one drawing at two sizes count once per record.
    const auto photos = [&](const json& record, std::initializer_list<const char*> keys) {
        std::vector<json> pics;
        for (const char* key : keys) {
            // Both outcomes are temporaries, which the const reference keeps alive for this pass.
            // A missing key gives null and so adds nothing.
            const json& value = record.contains(key) ? record[key] : json();
            if (value.is_array()) pics.insert(pics.end(), value.begin(), value.end());
            else if (value.is_object()) pics.push_back(value);
        }
        for (const auto& block : record.value("body", json::array()))
            if (block.value("t", 0) == 2 && block.contains("pic")) pics.push_back(block["pic"]);
        std::set<std::string> names;
        std::smatch m;
        for (const auto& pic : pics) {
            const std::string address = pic.is_object() ? pic.value("img", "") : std::string();
            // The match points into address, so the group is copied into the set before address
            // goes out of scope.
            if (std::regex_search(address, m, drawn)) names.insert(m[1]);
        }
        return names;
    };
    // One record that shows a photo, with the products it may be about, numbered as in
    // productOfItem.
    struct Claim {
        std::string who;
        std::set<int64_t> products;
    };
    std::map<std::string, std::vector<Claim>> shownBy;
    for (const auto& goods : seed("goods.json")) {
        const int64_t id = goods["id"].get<int64_t>();
        for (const auto& name : photos(goods, {"pic", "headPic"})) shownBy[name].push_back({"goods " + std::to_string(id), {id}});
    }
    const json hooks = seed("hooks.json");
    for (const auto& post : seed("posts.json")) {
        const int64_t id = post["id"].get<int64_t>();
        std::set<int64_t> products;
        // The lookup throws for an item the seed does not hold, so a broken link fails the test
        // instead of passing as some default product.
        for (const auto& item : post.value("items", json::array())) products.insert(productOfItem.at(item.get<int64_t>()));
        for (const auto& hook : hooks)
            if (hook["tid"].get<int64_t>() == id) products.insert(productOfItem.at(hook["itemid"].get<int64_t>()));
        // An empty set would empty every intersection it takes part in and fail photos that are in
        // order.
        if (products.empty()) continue;
        for (const auto& name : photos(post, {"pics"})) shownBy[name].push_back({"post " + std::to_string(id), products});
    }
    int shared = 0;
    for (const auto& [name, claims] : shownBy) {
        if (claims.size() < 2) continue;
        ++shared;
        // One product must be common to all the claims; sharing in pairs is not enough. {1,2},
        // {2,3} and {1,3} overlap pairwise, but the running result goes {1,2}, {2}, {} and the
        // check fails. Starting from the first claim is harmless, since meeting it again changes
        // nothing.
        std::set<int64_t> common = claims.front().products;
        std::string who;
        for (const auto& claim : claims) {
            // std::set_intersection needs sorted input, which the sets give, and an output apart
            // from its inputs, hence the fresh set.
            std::set<int64_t> both;
            std::set_intersection(common.begin(), common.end(), claim.products.begin(), claim.products.end(),
                                  std::inserter(both, both.begin()));
            common = both;
            who += " " + claim.who;
        }
        EXPECT_FALSE(common.empty()) << name << " shows no one product of" << who;
    }
    EXPECT_GT(shared, 0) << "no photo is shown by two records: the check holds nothing";
}

TEST_F(DemoWorld, APostIsCalledByItsTitleEverywhereAndItsPageIsItsOwn) {
    std::map<int64_t, std::string> titles;
    for (const auto& post : seed("posts.json")) titles[post["id"].get<int64_t>()] = post["title"].get<std::string>();
    // Accepts only objects whose tid the seed knows, so the later titles lookup cannot insert an
    // empty title and compare against it.
    const auto namesPost = [&](const json& o) {
        return o.is_object() && o.contains("tid") && o["tid"].is_number_integer() && titles.count(o["tid"].get<int64_t>()) &&
               o.contains("title") && o["title"].is_string();
    };
    // The rows of a related-posts list and a post body's post block name their post by its id.
    const std::function<void(const json&, const std::string&)> eachLinkedPost = [&](const json& node, const std::string& file) {
        if (node.is_array()) {
            for (const auto& value : node) eachLinkedPost(value, file);
            return;
        }
        if (!node.is_object()) return;
        std::vector<json> linked;
        if (node.contains("ptopic") && node["ptopic"].is_array()) linked.insert(linked.end(), node["ptopic"].begin(), node["ptopic"].end());
        // A body block whose t is 5 holds its linked post under topic, one object rather than a
        // list.
        if (node.contains("t") && node["t"].is_number_integer() && node["t"].get<int64_t>() == 5 && node.contains("topic"))
            linked.push_back(node["topic"]);
        for (const auto& row : linked)
            if (row.is_object() && row.contains("id") && row["id"].is_number_integer() && titles.count(row["id"].get<int64_t>()) &&
                row.contains("title")) {
                EXPECT_EQ(row["title"], titles[row["id"].get<int64_t>()]) << file << " links post " << row["id"];
            }
        // Goes on into all children, the linked rows included, to find lists nested deeper. A row
        // is compared only from the object that holds it, so this does not check it twice.
        for (const auto& [key, value] : node.items()) eachLinkedPost(value, file);
    };
    for (const auto& file : staticFiles()) {
        eachObject(file.body, namesPost, [&](const json& o) {
            EXPECT_EQ(o["title"], titles[o["tid"].get<int64_t>()]) << file.name << " names post " << o["tid"];
        });
        eachLinkedPost(file.body, file.name);
        for (const std::string prefix : {"topic/info/tid=", "topic/vInfo/tid="}) {
            if (file.name.rfind(prefix, 0) != 0) continue;
            // The id is what follows the prefix: "topic/info/tid=123" gives 123. std::stoll stops
            // at the first character that is no digit and throws if there is none to read.
            const int64_t tid = std::stoll(file.name.substr(prefix.size()));
            const json& topic = file.body["attachment"]["topic"];
            // The default is the expected id itself, so a page that leaves the field out passes
            // and only a different id fails.
            EXPECT_EQ(topic.value("id", tid), tid) << file.name;
            EXPECT_EQ(topic.value("tid", tid), tid) << file.name;
            if (titles.count(tid) && topic.contains("title")) {
                EXPECT_EQ(topic["title"], titles[tid]) << file.name;
            }
        }
    }
}

TEST_F(DemoWorld, APostsBodyLinksPostsOfItsOwnCircleAndPlaysTheirOwnVideos) {
    std::map<int64_t, json> posts;
    for (const auto& post : seed("posts.json")) posts[post["id"].get<int64_t>()] = post;
    // Without a "?" find returns npos and substr keeps the whole address; "a.mp4?x=1" becomes
    // "a.mp4".
    const auto withoutQuery = [](const json& url) {
        const std::string text = url.get<std::string>();
        return text.substr(0, text.find('?'));
    };
    const std::string base = server().baseUrl();
    // Puts the running server's address in place of a leading "{{base}}", since the seed stores
    // addresses with that token and the server's answers carry the real one. Other addresses are
    // returned as they are.
    const auto fromSeed = [&](const json& address) {
        std::string text = address.get<std::string>();
        const std::string token = "{{base}}";
        if (text.rfind(token, 0) == 0) text = base + text.substr(token.size());
        return text;
    };
    int linked = 0;
    for (const auto& [tid, post] : posts) {
        if (!post.contains("body")) continue;
        const int64_t circle = post["community"]["id"].get<int64_t>();
        const bool video = post["type"].get<int64_t>() == 4;
        const json page = demo::test::ok(server(), demo::test::get(video ? "topic/vInfo.json" : "topic/info.json", {{"tid", std::to_string(tid)}}));
        for (const auto& block : page["topic"].value("imageText", json::array())) {
            const int64_t kind = block.value("t", int64_t{0});
            const char* key = kind == 5 ? "topic" : kind == 8 ? "vtopic" : nullptr;
            // The null test must come first, as key is null for every kind but 5 and 8.
            if (!key || !block.contains(key)) continue;
            const int64_t id = block[key]["id"].get<int64_t>();
            SCOPED_TRACE("post " + std::to_string(tid) + " links post " + std::to_string(id));
            ASSERT_TRUE(posts.count(id)) << "a post the seed does not hold";
            ++linked;
            EXPECT_EQ(posts[id]["community"]["id"].get<int64_t>(), circle) << "a post of another circle";
            if (kind == 5) {
                EXPECT_EQ(block[key]["title"], posts[id]["title"]);
            } else {
                // On a record without a video this lookup adds a null to the test's own copy,
                // which the next line then reports.
                const json& seeded = posts[id]["video"];
                ASSERT_TRUE(seeded.is_object()) << "a video block of a post without a video";
                // The video address is compared without its query on both sides, the cover address
                // below in full.
                EXPECT_EQ(withoutQuery(block[key]["video"]["url"]), fromSeed(withoutQuery(seeded["url"])));
                EXPECT_EQ(block[key]["video"]["pic"]["img"], fromSeed(seeded["pic"]["img"]));
            }
        }
    }
    EXPECT_GT(linked, 0) << "the post pages link posts";
}

// The rows of a static answer's reply lists: an object with words and a writer, in a list of replies.
template <typename Visit>
void eachReplyRow(const json& node, const Visit& visit) {
    // "list" is a general key, so a row must also have words and a writer with a uid before it
    // counts as a reply.
    static const std::set<std::string> kLists = {"reply", "replys", "list", "hisReply", "myReply"};
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (kLists.count(key) && value.is_array())
                for (const auto& row : value)
                    if (row.is_object() && row.contains("c") && row["c"].is_string() && row.contains("user") &&
                        row["user"].is_object() && row["user"].contains("uid"))
                        visit(row);
            // Descends into matched rows as well, so replies nested inside a reply are visited
            // too.
            eachReplyRow(value, visit);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) eachReplyRow(value, visit);
    }
}

TEST_F(DemoWorld, EveryReplysWordsHaveOneWriterAndAnswerAnEarlierReplyOfTheirPost) {
    std::map<int64_t, json> replies;
    for (const auto& reply : seed("replies.json")) replies[reply["id"].get<int64_t>()] = reply;
    std::map<int64_t, int64_t> authorOf;
    for (const auto& post : seed("posts.json")) authorOf[post["id"].get<int64_t>()] = post["uid"].get<int64_t>();

    std::map<std::string, Sayings> writers;  // words -> writer -> files
    for (const auto& [id, reply] : replies) {
        SCOPED_TRACE("reply " + std::to_string(id));
        const int64_t tid = reply["tid"].get<int64_t>(), uid = reply["uid"].get<int64_t>();
        ASSERT_TRUE(authorOf.count(tid)) << "a reply to a post the seed does not hold";
        // Keyed by the words, so one user may repeat a line under several posts, but two users
        // with the same line fail the last loop.
        writers[reply["c"].get<std::string>()][std::to_string(uid)].insert("seed/replies.json");
        const int64_t pid = reply["pid"].get<int64_t>();
        if (pid == 0) {  // an author answers replies to their post, and comments on no post of their own
            EXPECT_NE(uid, authorOf[tid]) << "an author comments on their own post";
            continue;
        }
        // Also keeps replies[pid] below from adding a null record to the map this loop is walking.
        ASSERT_TRUE(replies.count(pid)) << "it answers a reply that is not there";
        const json& parent = replies[pid];
        EXPECT_EQ(parent["tid"], reply["tid"]) << "it answers a reply of another post";
        EXPECT_NE(parent["uid"], reply["uid"]) << "its writer answers themself";
        EXPECT_LE(parent["ct"].get<int64_t>(), reply["ct"].get<int64_t>()) << "it answers a later reply";
    }
    for (const auto& file : staticFiles())
        eachReplyRow(file.body, [&](const json& row) {
            const int64_t uid = row["user"]["uid"].get<int64_t>();
            writers[row["c"].get<std::string>()][std::to_string(uid)].insert(file.name);
            // Takes id, then replyid, then 0. A row whose number is not in the seed still counts
            // towards the writers but has no record to be compared with.
            const int64_t id = row.value("id", row.value("replyid", int64_t{0}));
            if (!replies.count(id)) return;
            SCOPED_TRACE(file.name + ": reply " + std::to_string(id));
            EXPECT_EQ(row["c"], replies[id]["c"]);
            EXPECT_EQ(uid, replies[id]["uid"].get<int64_t>());
            // tc must repeat the words of the reply being answered. The second condition skips
            // rows whose parent the seed does not hold, such as a comment on the post itself,
            // whose pid is 0.
            if (row.contains("tc") && replies.count(replies[id]["pid"].get<int64_t>())) {
                EXPECT_EQ(row["tc"], replies[replies[id]["pid"].get<int64_t>()]["c"]);
            }
        });
    for (const auto& [words, who] : writers) {
        EXPECT_EQ(who.size(), 1u) << "\"" << words << "\" is written by more than one user:" << describe(who);
    }
}

// A reply speaks of its post's subject: what a reply to a post says of it first (its words up to
// the first "，") is said under the posts of one category only, so that no line of a camping post
// turns up under a desk lamp. The rest of a reply (asking for a link, agreeing) may be said anywhere.
TEST_F(DemoWorld, ARepliesFirstWordsAreSaidUnderPostsOfOneCategory) {
    std::map<int64_t, int64_t> categoryOf;
    for (const auto& post : seed("posts.json")) {
        ASSERT_TRUE(post.contains("category")) << "post " << post["id"] << " has no category";
        categoryOf[post["id"].get<int64_t>()] = post["category"].get<int64_t>();
    }
    std::map<std::string, std::map<int64_t, std::set<int64_t>>> postsOfOpening;  // opening -> category -> posts
    for (const auto& reply : seed("replies.json")) {
        if (reply["pid"].get<int64_t>() != 0) continue;  // an answer to a reply speaks of that reply
        const std::string words = reply["c"].get<std::string>();
        const int64_t tid = reply["tid"].get<int64_t>();
        // "很轻，求链接" is filed under "很轻"; without a "，" find returns npos and the whole reply is the
        // opening. The innermost set counts a post once however many of its replies open alike.
        postsOfOpening[words.substr(0, words.find("，"))][categoryOf.at(tid)].insert(tid);
    }
    int shared = 0;
    for (const auto& [opening, categories] : postsOfOpening) {
        // An opening said under a single post cannot be in conflict and is skipped. Posts 11 and
        // 12, both of category 3, pass; post 11 of category 3 and post 40 of category 5 make two
        // categories and fail.
        size_t posts = 0;
        for (const auto& [category, tids] : categories) posts += tids.size();
        if (posts < 2) continue;
        ++shared;
        std::string where;
        for (const auto& [category, tids] : categories) {
            where += "\n    category " + std::to_string(category) + ":";
            for (int64_t tid : tids) where += " " + std::to_string(tid);
        }
        EXPECT_EQ(categories.size(), 1u) << "\"" << opening << "\" is said under posts of several categories:" << where;
    }
    EXPECT_GT(shared, 0) << "no two posts' replies open alike: the check holds nothing";
}

}  // namespace
}  // namespace demo::world
