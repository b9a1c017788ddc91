// The upload service's store without a socket: a resume hashes again only from the last SHA-1
// checkpoint, and parts that take no bytes for a day are dropped, on a clock the test sets.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "ServerLimits.h"
#include "UploadStore.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"

namespace {

using demo::UploadStore;
using Outcome = UploadStore::Outcome;
using namespace std::chrono_literals;

// What the service keeps by default.
const demo::StoreLimits kStore{};

class UploadStoreTest : public zarv::test::ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        store = std::make_unique<UploadStore>(
            tempDir() / "store",
            UploadStore::Limits{kStore.maxFileBytes, kStore.bytesPerUser, kStore.partsPerUser,
                                std::chrono::duration_cast<std::chrono::milliseconds>(kStore.partIdleTime), kStore.hashCheckpointBytes},
            [this] { return now; });
        store->load();
    }

    static std::string randomBytes(size_t n) {
        std::mt19937 rng(7);
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(rng());
        return s;
    }

    // Sends file[from, to) as one connection of user 42 would: the part taken over, readied, written.
    Outcome send(const UploadStore::Offer& offer, const std::string& file, int64_t from, int64_t to) {
        UploadStore::Writer writer;
        Outcome outcome = store->open(42, offer.upid, offer.mid, from, static_cast<int64_t>(file.size()), writer);
        if (outcome == Outcome::Ok) outcome = store->resume(writer);
        for (int64_t at = from; outcome == Outcome::Ok && at < to; at += 1 << 20)
            outcome = store->append(writer, file.data() + at, static_cast<size_t>(std::min<int64_t>(1 << 20, to - at)));
        if (outcome == Outcome::Ok && to == static_cast<int64_t>(file.size())) outcome = store->finish(writer);
        UploadStore::release(writer);
        return outcome;
    }

    std::chrono::system_clock::time_point now{std::chrono::hours(480000)};
    std::unique_ptr<UploadStore> store;
};

// A resume from anywhere in the part hashes only what lies past the last checkpoint before it (a
// resume from the end, nothing), and the file is still whole only with its own SHA-1.
TEST_F(UploadStoreTest, AResumeHashesOnlyFromTheLastCheckpoint) {
    const int64_t mib = 1 << 20;
    const std::string file = randomBytes(static_cast<size_t>(10 * mib));
    const auto offer = store->begin(42, fnd::Digest::sha1Hex(file), static_cast<int64_t>(file.size()));
    ASSERT_EQ(offer.outcome, Outcome::Ok);
    ASSERT_EQ(send(offer, file, 0, 9 * mib + 100), Outcome::Ok);
    ASSERT_EQ(store->rehashedBytes(), 0);

    struct Case {
        int64_t from;
        int64_t rehashed;
    };
    // The client says it has less than the part holds: back to 9 MiB + 10, then to 5 MiB - 1.
    for (const Case c : {Case{9 * mib + 100, 0}, Case{9 * mib + 10, 1 * mib + 10}, Case{5 * mib - 1, 1 * mib - 1}}) {
        SCOPED_TRACE(c.from);
        const int64_t before = store->rehashedBytes();
        ASSERT_EQ(send(offer, file, c.from, c.from + 5), Outcome::Ok);
        EXPECT_EQ(store->rehashedBytes() - before, c.rehashed);
        EXPECT_EQ(store->bytesHeld(offer.upid), c.from + 5);
    }
    ASSERT_EQ(send(offer, file, 5 * mib + 4, static_cast<int64_t>(file.size())), Outcome::Ok);
    EXPECT_EQ(store->storedFile(fnd::Digest::sha1Hex(file)), file);
    EXPECT_EQ(store->bytesHeldBy(42), 0);
}

// A part that has taken no bytes for a day is dropped with its file, whoever asks next; one that
// took bytes within the day stays.
TEST_F(UploadStoreTest, APartIdleForADayIsDropped) {
    const std::string idle(3000, 'i'), active(3000, 'a');
    const auto idleOffer = store->begin(42, fnd::Digest::sha1Hex(idle), 3000);
    const auto activeOffer = store->begin(42, fnd::Digest::sha1Hex(active), 3000);
    ASSERT_EQ(send(idleOffer, idle, 0, 1000), Outcome::Ok);
    now += 12h;
    ASSERT_EQ(send(activeOffer, active, 0, 1000), Outcome::Ok);
    now += 12h - 1ms;
    EXPECT_EQ(store->begin(43, fnd::Digest::sha1Hex("x"), 1).outcome, Outcome::Ok);
    EXPECT_EQ(store->bytesHeld(idleOffer.upid), 1000);
    EXPECT_EQ(store->bytesHeldBy(42), 2000);

    now += 1ms;
    EXPECT_EQ(store->begin(43, fnd::Digest::sha1Hex("y"), 1).outcome, Outcome::Ok);
    EXPECT_EQ(store->bytesHeld(idleOffer.upid), -1);
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "parts" / std::to_string(idleOffer.upid)));
    EXPECT_EQ(store->bytesHeldBy(42), 1000);
    int64_t held = 0;
    EXPECT_EQ(store->held(42, idleOffer.upid, idleOffer.mid, held), Outcome::Unknown);
    EXPECT_EQ(send(activeOffer, active, 1000, 3000), Outcome::Ok);

    // Asked again, the dropped file is a new upload from its first byte.
    const auto again = store->begin(42, fnd::Digest::sha1Hex(idle), 3000);
    EXPECT_NE(again.upid, idleOffer.upid);
    EXPECT_EQ(again.held, 0);
}

}  // namespace
