// A reply body of the JSON server through the client's envelope handling, the first-page cache and
// the login store, the way the visitor login and the launch information reach them; then a new
// launch reads back what was stored.
#include <memory>
#include <string>

#include "Core/CacheManager.h"
#include "Core/QAVLoginUtil.h"
#include "Core/ServerAPIClient.h"
#include "Category/SafeAccess.h"
#include "FuzzSupport.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"

using zarv::fuzz::require;

namespace {

// The keys the login and launch information are stored under, read as the app reads them.
void readStoredSettings() {
    auto d = fnd::UserDefaults::standard();
    for (const char* key : {"selfuid", "selfgender", "hassina", "TaoBaoOpenType", "kXMPPStreamHostPort",
                            "kXMPPStreamSeverID", "selfnick", "selfhead", "selfbirthday", "kXMPPStreamHostName", "xmppxm",
                            "FlashingDuration", "Products_Online"}) {
        (void)d->integerForKey(key);
        (void)d->doubleForKey(key);
        (void)d->stringForKey(key);
        (void)d->boolForKey(key);
    }
    (void)d->dictionaryForKey("FlashJumpMessage");
    (void)zarv::QAVLoginUtil::selfUid();
    (void)zarv::QAVLoginUtil::selfToken();
    (void)zarv::QAVLoginUtil::checkLoginStateOnly();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zarv::fuzz::freshApp();
    const std::string body(zarv::fuzz::text(data, size));

    // What a 200 reply must leave in the cache: its attachment as sent.
    const fnd::Value envelope = fnd::Value::fromJSON(body);
    const bool cacheable = zarv::intValueForKey(envelope, "status") == 200;
    const fnd::Value sent = zarv::safeObjectForKey(envelope, "attachment");
    const std::string sentText = sent.toJSON();

    {
        auto client = std::make_shared<zarv::ServerAPIClient>("http://127.0.0.1:9/");
        const std::string identity = zarv::ServerAPIClient::cacheIdentity("user/info.json", fnd::Value::dictionary());
        bool answered = false;
        client->checkResposeObj(
            body, identity,
            [&](int64_t, const std::string&, const fnd::Value& attachment) {
                answered = true;
                zarv::QAVLoginUtil::saveLoginInfoWithDict(attachment);
                // The splash picture would be downloaded from the address the reply names: left out.
                fnd::Value launch = attachment;
                if (auto screen = zarv::safeObjectForKey(attachment, "screen"); screen.isDictionary()) {
                    launch = attachment.mutableCopy();
                    auto quiet = screen.mutableCopy();
                    quiet.erase("pic");
                    launch.set("screen", quiet);
                }
                zarv::QAVLoginUtil::saveLaunchInfoWithDict(launch);
                fnd::UserDefaults::standard()->setBool(zarv::intValueForKey(attachment, "r") == 1, "Products_Online");
                // A page that changes what it was handed does not change what is cached.
                attachment.set("changedByThePage", 1);
                attachment.append(1);
            },
            [&](int64_t, const std::string&, const fnd::Value&) { answered = true; });
        require(answered, "every reply ends in one of the callbacks");

        bool written = false;
        zarv::CacheManager::afterPendingWrites([&] { written = true; });
        require(fnd::RunLoop::main().runUntil([&] { return written; }, std::chrono::seconds(30)),
                "the cache writes end");
        if (cacheable && !sent.isNilOrNull()) {
            const fnd::Value cached = zarv::CacheManager::jsonCachesLoadFileForURLSting(identity);
            require(cached.toJSON() == sentText, "a first page is cached as the server sent it");
        }
        readStoredSettings();
    }

    zarv::fuzz::relaunch();
    readStoredSettings();
    fnd::RunLoop::main().runUntilIdle();
    return 0;
}
