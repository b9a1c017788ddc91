// The upload service's store without a socket: a resume hashes again only from the last SHA-1
// checkpoint, parts that take no bytes for a day are dropped, on a clock the test sets; whole files
// count for the user whose upload made them, and the store keeps its cap and its disk's floor.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
        openStore(serviceLimits());
    }

    // The service's limits, but for the store's cap and floor (cases of their own).
    static UploadStore::Limits serviceLimits() {
        UploadStore::Limits limits = UploadStore::Limits::of(kStore);
        limits.storeBytes = INT64_MAX;
        limits.freeDiskFloor = 0;
        return limits;
    }
    // The store (again) on its folder, on a disk of diskBytes with the store alone writing there.
    void openStore(const UploadStore::Limits& limits) {
        store.reset();
        store = std::make_unique<UploadStore>(tempDir() / "store", limits, [this] { return now; },
                                              [this] { return diskBytes - (store ? store->bytesStored() : 0); });
        store->load();
    }

    static std::string randomBytes(size_t n) {
        std::mt19937 rng(7);
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(rng());
        return s;
    }

    // Sends file[from, to) as one connection of the user would: the part taken over, readied, written.
    Outcome send(const UploadStore::Offer& offer, const std::string& file, int64_t from, int64_t to, int64_t uid = 42) {
        UploadStore::Writer writer;
        Outcome outcome = store->open(uid, offer.upid, offer.mid, from, static_cast<int64_t>(file.size()), writer);
        if (outcome == Outcome::Ok) outcome = store->resume(writer);
        for (int64_t at = from; outcome == Outcome::Ok && at < to; at += 1 << 20)
            outcome = store->append(writer, file.data() + at, static_cast<size_t>(std::min<int64_t>(1 << 20, to - at)));
        if (outcome == Outcome::Ok && to == static_cast<int64_t>(file.size())) outcome = store->finish(writer);
        UploadStore::release(writer);
        return outcome;
    }

    std::chrono::system_clock::time_point now{std::chrono::hours(480000)};
    int64_t diskBytes = int64_t{1} << 40;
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
    EXPECT_EQ(store->bytesHeldBy(42), 10 * mib);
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

// A whole file counts for the user whose upload made it, the store holds it once and keeps the
// fact across runs: asked again by anyone it is whole already, and of two users sending the same
// file side by side, the second to finish holds nothing more, its media id naming the same file.
TEST_F(UploadStoreTest, AWholeFileCountsOnceForTheUserWhoseUploadMadeIt) {
    const std::string mine(3000, 'm'), shared(5000, 's');
    const auto made = store->begin(42, fnd::Digest::sha1Hex(mine), 3000);
    ASSERT_EQ(send(made, mine, 0, 3000), Outcome::Ok);
    const auto again = store->begin(43, fnd::Digest::sha1Hex(mine), 3000);
    EXPECT_EQ(again.outcome, Outcome::Whole);
    EXPECT_EQ(again.mid, made.mid);

    const auto first = store->begin(42, fnd::Digest::sha1Hex(shared), 5000);
    const auto second = store->begin(43, fnd::Digest::sha1Hex(shared), 5000);
    ASSERT_EQ(send(first, shared, 0, 4000), Outcome::Ok);
    ASSERT_EQ(send(second, shared, 0, 5000, 43), Outcome::Ok);
    ASSERT_EQ(send(first, shared, 4000, 5000), Outcome::Ok);
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "parts" / std::to_string(first.upid)));

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "the next run" : "this run");
        EXPECT_EQ(store->bytesHeldBy(42), 3000);
        EXPECT_EQ(store->bytesHeldBy(43), 5000);
        EXPECT_EQ(store->bytesStored(), 8000);
        EXPECT_EQ(store->fileForMid(first.mid), shared);
        EXPECT_EQ(store->fileForMid(second.mid), shared);
        EXPECT_EQ(store->begin(44, fnd::Digest::sha1Hex(shared), 5000).mid, second.mid);
        openStore(serviceLimits());
    }
}

// The store holds every file and part together within its cap, and leaves its disk's floor free:
// uploads that fit when asked for and grow side by side past either are refused, each as its next
// bytes would pass it (its part emptied, its resume told why), while the others complete; a file
// that would not fit beside what is held is refused when asked for.
TEST_F(UploadStoreTest, TheStoreKeepsItsCapAndItsDisksFloor) {
    struct Case {
        const char* name;
        int64_t storeBytes;
        int64_t diskBytes;
        int64_t floor;
    };
    for (const Case& c : {Case{"the store's cap", 100000, int64_t{1} << 40, 0}, Case{"the disk's floor", INT64_MAX, 150000, 50000}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tempDir() / "store");
        UploadStore::Limits limits = serviceLimits();
        limits.storeBytes = c.storeBytes;
        limits.freeDiskFloor = c.floor;
        diskBytes = c.diskBytes;
        openStore(limits);
        // Four users' files of 30,000 bytes on four connections: 20,000 of each arrive, then the
        // rest in turn.
        std::vector<std::string> files;
        std::vector<UploadStore::Offer> offers;
        std::vector<UploadStore::Writer> writers(4);
        for (int64_t uid = 1; uid <= 4; ++uid) {
            const std::string& file = files.emplace_back(30000, static_cast<char>('a' + uid));
            const auto& offer = offers.emplace_back(store->begin(uid, fnd::Digest::sha1Hex(file), 30000));
            UploadStore::Writer& writer = writers[uid - 1];
            ASSERT_EQ(store->open(uid, offer.upid, offer.mid, 0, 30000, writer), Outcome::Ok);
            ASSERT_EQ(store->resume(writer), Outcome::Ok);
            ASSERT_EQ(store->append(writer, file.data(), 20000), Outcome::Ok);
        }
        const Outcome expected[] = {Outcome::Ok, Outcome::Ok, Outcome::StoreFull, Outcome::Ok};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            Outcome outcome = store->append(writers[i], files[i].data() + 20000, 10000);
            if (outcome == Outcome::Ok) outcome = store->finish(writers[i]);
            UploadStore::release(writers[i]);
            EXPECT_EQ(outcome, expected[i]);
            EXPECT_LE(store->bytesStored(), 100000);
        }
        EXPECT_EQ(store->bytesStored(), 90000);
        EXPECT_EQ(store->bytesHeldBy(3), 0);
        int64_t held = -1;
        EXPECT_EQ(store->held(3, offers[2].upid, offers[2].mid, held), Outcome::StoreFull);
        EXPECT_EQ(held, 0);
        EXPECT_EQ(store->begin(5, fnd::Digest::sha1Hex("a file of 10,001 bytes"), 10001).outcome, Outcome::StoreFull);
        EXPECT_EQ(store->begin(5, fnd::Digest::sha1Hex("a file of 10,000 bytes"), 10000).outcome, Outcome::Ok);
    }
}

}  // namespace
