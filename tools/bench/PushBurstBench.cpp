// A burst of 20,000 private messages pushed over the chat channel, end to end on loopback: a
// scripted chat server (TLS with a test authority's certificate) writes them all at once to the
// app's channel, which parses them, stores them and sends each delivery receipt once its message
// is stored. The figure is the time from the burst's first byte until the server holds the last
// receipt (target at most 4 s), against the same rows bound into the store's own INSERT statement
// with SQLite alone, in one transaction, on the store's schema. The server runs in this process
// and on this thread, so the figure includes its side too.
// The program prints both figures and exits non-zero when the target is missed.
//   build/tools/bench/zarv-bench-pushburst

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "DemoServer.h"
#include "Reply.h"
#include "ScriptedXmppServer.h"
#include "TestCertificates.h"
#include "Core/QAVLoginUtil.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/XMPPActionController.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "xmpp/XmlElement.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPushes = 20000;
constexpr int kRounds = 3;
constexpr double kTargetSeconds = 4;
constexpr int64_t kUid = 10086;

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void exec(sqlite3* db, const std::string& sql) { check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db); }

std::string pushes(int round) {
    std::string out;
    for (int i = 0; i < kPushes; ++i) {
        const std::string id = std::to_string(round * kPushes + i);
        const std::string body = R"({"f":1,"c":"你关注的降噪耳机今天补货了，第)" + id + R"(条","msgid":)" +
                                 std::to_string(2000000 + round * kPushes + i) +
                                 R"(,"ct":1772694000000,"tp":1,"uid":)" + std::to_string(123 + i % 5) + R"(,"touid":10086})";
        out += "<message from='push.zarv.local' to='10086@zarv.local/mobile' type='chat' id='b" + id + "'><body>" +
               xmpp::XmlElement::escape(body, false) + "</body><request xmlns='urn:xmpp:receipts'/></message>";
    }
    return out;
}

struct Rig {
    fs::path dir;
    demo::DemoServer api{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    std::unique_ptr<zarv::test::TestCertificateAuthority> ca;
    std::unique_ptr<zarv::test::ScriptedXmppServer> chat;

    Rig() {
        dir = fs::temp_directory_path() / ("zarv-bench-pushburst-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "ca");
        setenv("ZARV_LOG_LEVEL", "warn", 1);
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Real);
        fnd::Sandbox::setHome(dir / "home");
        fnd::Keychain::setDirectory(dir / "keychain");

        ca = std::make_unique<zarv::test::TestCertificateAuthority>(dir / "ca");
        const auto files = ca->issueServer("zarv.local", "DNS:zarv.local");
        chat = std::make_unique<zarv::test::ScriptedXmppServer>();
        chat->setTls(files.certificate.string(), files.privateKey.string());
        api.start();
        api.reply("user/info.json", demo::Reply::envelope(200, "", {{"xmpp", {{"ip", "127.0.0.1"}, {"port", chat->port()}, {"serverid", 1}}}}));

        // The app's resources, pointed at these servers.
        const fs::path bundle = dir / "bundle";
        fs::copy(fnd::Bundle::main().resourcePath(), bundle, fs::copy_options::recursive);
        fnd::Bundle::writePlist(bundle / "Version.plist", fnd::Value::dict({{"isDebug", 0},
                                                                            {"InterfaceServerPath", api.baseUrl()},
                                                                            {"InterfaceServerPathDebug", api.baseUrl()},
                                                                            {"isTestVersion", 0},
                                                                            {"PName", "zarv"}}));
        fnd::Value settings = fnd::Bundle::readPlist(bundle / "AppSettings.plist").mutableCopy();
        settings.set("XMPPPushSenders", fnd::Value::array({"zarv.local", "push.zarv.local"}));
        settings.set("XMPPCAFile", ca->certificatePath().string());
        fnd::Bundle::writePlist(bundle / "AppSettings.plist", settings);
        fnd::Bundle::setResourcePath(bundle);

        fnd::UserDefaults::standard()->setInteger(kUid, "selfuid");
        zarv::QAVLoginUtil::setSelfToken("tok-7");
        api.addSession("tok-7", kUid);  // the server knows the user's session, as after a sign-in
        zarv::AppEnvironment::current().chat()->changeUser();
        const bool signedIn = fnd::RunLoop::main().runUntil(
            [&] { return chat->last() && !chat->stanzasNamed("presence").empty(); }, std::chrono::seconds(20));
        if (!signedIn) {
            std::fprintf(stderr, "the channel did not sign in\n");
            std::exit(2);
        }
    }
    ~Rig() {
        zarv::AppEnvironment::current().chat()->disconnect();
        chat.reset();
        api.stop();
        fs::remove_all(dir);
    }

    // Seconds from writing the burst until its last receipt is in.
    double burst(int round) {
        const std::string bytes = pushes(round);
        const auto connection = chat->last();
        const size_t before = connection->stanzas.size();
        const auto start = std::chrono::steady_clock::now();
        chat->send(bytes);
        const bool done = fnd::RunLoop::main().runUntil(
            [&] { return connection->stanzas.size() >= before + kPushes; }, std::chrono::seconds(120));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!done) {
            std::fprintf(stderr, "only %zu receipts of %d came\n", connection->stanzas.size() - before, kPushes);
            std::exit(2);
        }
        return seconds;
    }

    // The rows one burst stored, bound into the store's INSERT statement by SQLite alone, in one
    // transaction, into a new file with the store's schema.
    double rawInserts(int round) {
        // The conversation rows the burst refreshes are written after its receipts: they go first.
        for (int pass = 0; pass < 5; ++pass) {
            bool drained = false;
            zarv::AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(0, [&](int32_t) { drained = true; });
            fnd::RunLoop::main().runUntil([&] { return drained; }, std::chrono::seconds(60));
            fnd::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20));
        }
        sqlite3* store = nullptr;
        check(sqlite3_open(zarv::QAVDatabaseUtil::dbFilePath().c_str(), &store), store);
        sqlite3_busy_timeout(store, 10000);
        const fs::path path = dir / ("raw-" + std::to_string(round) + ".db");
        sqlite3* raw = nullptr;
        check(sqlite3_open(path.c_str(), &raw), raw);
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(store, "SELECT sql FROM sqlite_master WHERE tbl_name = 'PrivateMessageTable' AND sql IS NOT NULL "
                                        "ORDER BY type DESC", -1, &s, nullptr), store);
        while (sqlite3_step(s) == SQLITE_ROW) exec(raw, reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        // The rows as they were stored, read before the clock starts.
        struct Row {
            int64_t numbers[8];
            std::string content, excontent;
        };
        std::vector<Row> rows;
        check(sqlite3_prepare_v2(store, "SELECT messageId, fromUserId, toUserId, messageType, createTime, status, local, soundPlay, "
                                        "content, excontent FROM PrivateMessageTable WHERE messageId BETWEEN ? AND ?", -1, &s, nullptr),
              store);
        sqlite3_bind_int64(s, 1, 2000000 + round * kPushes);
        sqlite3_bind_int64(s, 2, 2000000 + (round + 1) * kPushes - 1);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row r;
            for (int c = 0; c < 8; ++c) r.numbers[c] = sqlite3_column_int64(s, c);
            r.content = reinterpret_cast<const char*>(sqlite3_column_text(s, 8));
            const unsigned char* ex = sqlite3_column_text(s, 9);
            r.excontent = ex ? reinterpret_cast<const char*>(ex) : "";
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(s);
        sqlite3_close(store);
        if (rows.size() != static_cast<size_t>(kPushes)) {
            std::fprintf(stderr, "the store holds %zu rows of the burst, not %d\n", rows.size(), kPushes);
            std::exit(2);
        }

        const auto start = std::chrono::steady_clock::now();
        exec(raw, "BEGIN IMMEDIATE");
        check(sqlite3_prepare_v2(raw, "INSERT INTO PrivateMessageTable VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &s, nullptr), raw);
        for (const auto& r : rows) {
            sqlite3_bind_int64(s, 1, r.numbers[0]);
            sqlite3_bind_int64(s, 2, r.numbers[1]);
            sqlite3_bind_int64(s, 3, r.numbers[2]);
            sqlite3_bind_text(s, 4, r.content.data(), static_cast<int>(r.content.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, r.excontent.data(), static_cast<int>(r.excontent.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 6, r.numbers[3]);
            sqlite3_bind_int64(s, 7, r.numbers[4]);
            sqlite3_bind_int64(s, 8, r.numbers[5]);
            sqlite3_bind_int64(s, 9, r.numbers[6]);
            sqlite3_bind_int64(s, 10, r.numbers[7]);
            for (int c = 11; c <= 17; ++c) sqlite3_bind_null(s, c);
            check(sqlite3_step(s), raw);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        exec(raw, "COMMIT");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(raw);
        return seconds;
    }
};

}  // namespace

int main() {
    Rig rig;
    double burstBest = 1e9, rawBest = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double burst = rig.burst(round);
        const double raw = rig.rawInserts(round);
        std::printf("round %d: burst %.0f ms, raw inserts %.0f ms\n", round + 1, burst * 1000, raw * 1000);
        burstBest = std::min(burstBest, burst);
        rawBest = std::min(rawBest, raw);
    }
    const bool met = burstBest <= kTargetSeconds;
    std::printf("20,000 pushes parsed, stored and acknowledged %.0f ms (target at most %.0f ms): %s; the same rows as raw bound "
                "inserts in one transaction %.0f ms (%.1f times)\n",
                burstBest * 1000, kTargetSeconds * 1000, met ? "met" : "NOT MET", rawBest * 1000, burstBest / rawBest);
    return met ? 0 : 1;
}
