#include "ServerState.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <iostream>
#include <mutex>
#include <system_error>

#include "AfterSalesArea.h"
#include "Call.h"
#include "CampaignArea.h"
#include "CartArea.h"
#include "CommunityArea.h"
#include "Catalogue.h"
#include "GoodsArea.h"
#include "HooksArea.h"
#include "Items.h"
#include "ItemsArea.h"
#include "MessageCentreArea.h"
#include "MediaUses.h"
#include "MessagesArea.h"
#include "PeopleArea.h"
#include "PictureSize.h"
#include "PostsArea.h"
#include "Records.h"
#include "RepliesArea.h"
#include "SearchArea.h"
#include "Seeder.h"
#include "Sessions.h"
#include "SignInArea.h"
#include "StateContext.h"
#include "StateDatabase.h"
#include "StateRouter.h"
#include "TagsArea.h"
#include "ThemesArea.h"
#include "TimeShift.h"
#include "WebPagesArea.h"

namespace demo {

namespace {

// The data folder's answers that act for the signed-in user or show what is theirs alone; the
// state's own paths say so in their handlers (Call::viewer).
constexpr const char* kSignedInDataPaths[] = {
    // What the user was sent: the message home's counts and notices, replies and likes to them.
    "msg/home.json", "reply/replyme.json", "topic/bePraise.json",
    // The posts of whom they follow.
    "tab/cares.json",
    // Acts in their name: a campaign entry's replies and likes, the circles' new-post marks
    // cleared, a word to the CEO, a report of a post, a share's coins, the interests chosen, a
    // Weibo binding, the push token and a push opened, an order placed with another marketplace.
    "act/addReply.json", "act/delReply.json", "act/praise.json", "comm/cleanzdnew.json",
    "feedback/ceo.json", "topic/report.json", "share/info.json",
    "category/interested.json", "bind/sinaBind.json", "user/bindPushInfo.json",
    "user/pushClick.json", "order/addThirdOrder",
};

std::filesystem::path databaseFile(const std::filesystem::path& stateDir) {
    if (stateDir.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(stateDir, ec);
    return stateDir / "state.sqlite";
}

}  // namespace

struct ServerState::Impl {
    Impl(Options o, FileAnswer files, std::function<std::string()> baseUrl)
        : options(std::move(o)),
          db(databaseFile(options.stateDir), options.stateBytes),
          context{db, options.clock ? options.clock : [] { return std::chrono::system_clock::now(); }, std::move(files),
                  options.publishDelay, options.chatPush, options.mediaSource, options.mediaUploader,
                  options.sendText, [this] { writeSessions(); }, options.vendorKeys, options.signInLimits},
          router(context, std::move(baseUrl)),
          records(context),
          catalogue(db),
          items(db, catalogue),
          posts(context, records, catalogue, items),
          replies(records),
          hooks(context, items),
          itemPages(context, records, catalogue, items),
          people(records, hooks),
          signIns(context, records),
          cart(context, catalogue),
          orders(context, catalogue),
          afterSales(context, orders),
          goods(context, catalogue, records, items),
          messages(context, records),
          centre(context, records),
          search(context, records, catalogue),
          campaigns(context, records),
          tags(records, catalogue),
          community(context, records),
          themes(records),
          webPages(records, catalogue) {
        const int64_t now = context.nowMs();
        if (db.isNew()) Seeder::seed(db, options.dataDir, now, options.account);
        // A state folder written before the vendors' sign-ins were checked maps the seed's vendor
        // accounts now.
        else if (!db.read([&] { return db.integer("SELECT 1 FROM social_accounts LIMIT 1"); }))
            db.transaction([&] { Seeder::seedSocialAccounts(db, options.dataDir); });
        // Sessions of a state folder written before they ended count as used now; those idle too
        // long since end.
        db.transaction([&] {
            db.run("UPDATE sessions SET used = ? WHERE used = 0", {now});
            Sessions::endIdle(db, now);
            MediaUses::prepare(db);
        });
        lastSweep = now;
        db.setStatementBudget(options.statementSteps);
        writeSessions();
        shift = TimeShift(Seeder::dataTime(options.dataDir), now);
        posts.install(router);
        replies.install(router);
        hooks.install(router);
        itemPages.install(router);
        people.install(router);
        signIns.install(router);
        cart.install(router);
        orders.install(router);
        afterSales.install(router);
        goods.install(router);
        messages.install(router);
        centre.install(router);
        search.install(router);
        campaigns.install(router);
        tags.install(router);
        community.install(router);
        themes.install(router);
        webPages.install(router);
        router.addFolder("media/", [this](Call& call) { return media(call); });
        for (const char* path : kSignedInDataPaths) router.requireSignIn(path);
    }

    // Ends the sessions gone idle too long, at most once a minute of the server's clock, and tells
    // the chat server.
    void endIdleSessions() {
        const int64_t now = context.nowMs();
        int64_t last = lastSweep.load();
        if (now - last < kSweepMs || !lastSweep.compare_exchange_strong(last, now)) return;
        if (db.transaction([&] { return Sessions::endIdle(db, now); })) writeSessions();
    }

    // Every live session, for the chat server (see Options::sessionsFile).
    void writeSessions() {
        if (options.sessionsFile.empty()) return;
        std::lock_guard lock(sessionsFileMutex);
        const std::string lines = db.read([&] { return Sessions::lines(db, context.nowMs()); });
        const std::filesystem::path tmp = options.sessionsFile.string() + ".tmp";
        std::error_code ec;
        {
            // The tokens are for the owner's eyes only, before the first of them is written.
            std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
            std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
            out << lines;
            if (!out || ec) {
                std::cerr << "demo state: cannot write " << tmp.string() << std::endl;
                return;
            }
        }
        std::filesystem::rename(tmp, options.sessionsFile, ec);
        if (ec) std::cerr << "demo state: cannot write " << options.sessionsFile.string() << ": " << ec.message() << std::endl;
    }

    // A media file uploaded in a run, by its id: anyone's once a record names it, its uploader's
    // before (to anyone else it is no file); sent from disk as its client takes it, its type told
    // by its first bytes.
    Reply media(Call& call) {
        const auto mid = Call::parseInteger(call.request().path.substr(std::string("media/").size()));
        if (!mid || !context.mediaFile || !MediaUses::mayRead(call, *mid)) return Reply::fromData();
        auto file = context.mediaFile(*mid);
        if (!file) return Reply::fromData();
        const char* type = PictureSize::contentType(file->head(PictureSize::kSignatureBytes));
        return Reply::fromFile(std::move(*file), type);
    }

    Options options;
    StateDatabase db;
    StateContext context;
    StateRouter router;
    Records records;
    Catalogue catalogue;
    Items items;
    PostsArea posts;
    RepliesArea replies;
    HooksArea hooks;
    ItemsArea itemPages;
    PeopleArea people;
    SignInArea signIns;
    CartArea cart;
    OrdersArea orders;
    AfterSalesArea afterSales;
    GoodsArea goods;
    MessagesArea messages;
    MessageCentreArea centre;
    SearchArea search;
    CampaignArea campaigns;
    TagsArea tags;
    CommunityArea community;
    ThemesArea themes;
    WebPagesArea webPages;
    TimeShift shift;
    std::mutex sessionsFileMutex;
    static constexpr int64_t kSweepMs = 60 * 1000;
    std::atomic<int64_t> lastSweep{0};
};

bool ServerState::hasSeed(const std::filesystem::path& dataDir) { return Seeder::hasSeed(dataDir); }

ServerState::ServerState(Options options, FileAnswer files, std::function<std::string()> baseUrl)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(files), std::move(baseUrl))) {}

ServerState::~ServerState() = default;

std::optional<Reply> ServerState::answer(const Request& request) {
    impl_->endIdleSessions();
    return impl_->router.answer(request);
}

const TimeShift& ServerState::timeShift() const { return impl_->shift; }

void ServerState::addSession(const std::string& token, int64_t uid) {
    if (token.empty() || uid <= 0) return;
    impl_->db.transaction([&] { Sessions::add(impl_->db, token, uid, impl_->context.nowMs()); });
    impl_->writeSessions();
}

std::optional<int64_t> ServerState::signedInUser(const std::string& token) {
    if (token.empty()) return std::nullopt;
    impl_->endIdleSessions();
    return impl_->db.readFirst([&]() -> std::optional<int64_t> {
        const auto owner = Sessions::owner(impl_->db, token, impl_->context.nowMs());
        if (owner && owner == Call::parseInteger(impl_->db.meta("visitor"))) return std::nullopt;
        return owner;
    });
}

bool ServerState::mediaInUse(int64_t mid) {
    return impl_->db.read([&] { return MediaUses::inUse(impl_->db, mid); });
}

std::pair<int64_t, int64_t> ServerState::size() {
    return impl_->db.read([&] { return std::pair{impl_->db.usedBytes(), impl_->db.mostBytes()}; });
}

AccountStanding ServerState::standing(int64_t uid) {
    return impl_->db.read([&] { return AccountStanding::of(impl_->db, uid, impl_->context.nowMs()); });
}

std::vector<std::string> ServerState::paths() const { return impl_->router.paths(); }

}  // namespace demo
