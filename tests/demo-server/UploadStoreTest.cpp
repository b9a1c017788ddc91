// The upload service's store without a socket: a resume hashes again only from the last SHA-1
// checkpoint, parts that take no bytes for a day are dropped, on a clock the test sets; whole files
// count for the user whose upload made them, and the store keeps its cap and its disk's floor.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "ServerLimits.h"
#include "UploadStore.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"

namespace {

using demo::StoreLimits;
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
    static StoreLimits serviceLimits() {
        StoreLimits limits = kStore;
        limits.storeBytes = INT64_MAX;
        limits.freeDiskFloor = 0;
        return limits;
    }
    // The store (again) on its folder, on a disk of diskBytes with the store alone writing there.
    void openStore(const StoreLimits& limits) {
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
// fact across runs. Its SHA-1 is no proof of holding it: asked by another user it is an upload of
// theirs, which once its bytes came names the same file by an id of their own (who was given each
// id kept too) and holds nothing more; asked again by its uploaders it is whole. Of two users
// sending the same file side by side, the second to finish holds nothing more, its media id naming
// the same file.
TEST_F(UploadStoreTest, AWholeFileCountsOnceForTheUserWhoseUploadMadeIt) {
    const std::string mine(3000, 'm'), shared(5000, 's');
    const auto made = store->begin(42, fnd::Digest::sha1Hex(mine), 3000);
    ASSERT_EQ(send(made, mine, 0, 3000), Outcome::Ok);
    const auto again = store->begin(43, fnd::Digest::sha1Hex(mine), 3000);
    EXPECT_EQ(again.outcome, Outcome::Ok);
    EXPECT_EQ(store->fileForMid(again.mid), std::nullopt);
    ASSERT_EQ(send(again, mine, 0, 3000, 43), Outcome::Ok);
    EXPECT_NE(again.mid, made.mid);
    EXPECT_EQ(store->begin(43, fnd::Digest::sha1Hex(mine), 3000).outcome, Outcome::Whole);
    EXPECT_EQ(store->begin(43, fnd::Digest::sha1Hex(mine), 3000).mid, again.mid);
    EXPECT_EQ(store->begin(42, fnd::Digest::sha1Hex(mine), 3000).mid, made.mid);
    EXPECT_EQ(store->fileForMid(again.mid), mine);

    const auto first = store->begin(42, fnd::Digest::sha1Hex(shared), 5000);
    const auto second = store->begin(43, fnd::Digest::sha1Hex(shared), 5000);
    ASSERT_EQ(send(first, shared, 0, 4000), Outcome::Ok);
    ASSERT_EQ(send(second, shared, 0, 5000, 43), Outcome::Ok);
    ASSERT_EQ(send(first, shared, 4000, 5000), Outcome::Ok);
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "parts" / std::to_string(first.upid)));

    const auto thirdOffer = store->begin(44, fnd::Digest::sha1Hex(shared), 5000);
    ASSERT_EQ(send(thirdOffer, shared, 0, 5000, 44), Outcome::Ok);
    const int64_t third = thirdOffer.mid;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "the next run" : "this run");
        EXPECT_EQ(store->bytesHeldBy(42), 3000);
        EXPECT_EQ(store->bytesHeldBy(43), 5000);
        EXPECT_EQ(store->bytesHeldBy(44), 0);
        EXPECT_EQ(store->bytesStored(), 8000);
        for (const auto& [mid, uploader] : {std::pair{first.mid, 42}, {second.mid, 43}, {third, 44}, {made.mid, 42}, {again.mid, 43}}) {
            EXPECT_EQ(store->fileForMid(mid), mid == made.mid || mid == again.mid ? mine : shared);
            EXPECT_EQ(store->uploaderOf(mid), uploader);
        }
        EXPECT_EQ(store->begin(44, fnd::Digest::sha1Hex(shared), 5000).mid, third);
        openStore(serviceLimits());
    }
}

// Media ids are drawn at random from 2^52 above the data's own: no two the same, none next to
// another, so that no one finds a file by trying ids.
TEST_F(UploadStoreTest, MediaIdsCannotBeGuessed) {
    std::set<int64_t> mids;
    for (int i = 0; i < 200; ++i) {
        const int64_t mid = store->storeFile("file " + std::to_string(i));
        EXPECT_GE(mid, UploadStore::kMidFloor);
        EXPECT_LT(mid, UploadStore::kMidFloor + (int64_t{1} << 52));
        EXPECT_EQ(mids.count(mid - 1) + mids.count(mid + 1), 0u);
        mids.insert(mid);
    }
    EXPECT_EQ(mids.size(), 200u);
    EXPECT_EQ(store->fileForMid(*mids.begin() + 1), std::nullopt);
}

// The store holds every file and part together within its cap, and leaves its disk's floor free:
// an upload counts for its whole size from the check that admits it, so that the uploads admitted
// side by side all complete, and a file that would not fit beside them is refused at the check.
// Once there is room again (a file nothing names is removed), it is admitted.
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
        StoreLimits limits = serviceLimits();
        limits.storeBytes = c.storeBytes;
        limits.freeDiskFloor = c.floor;
        limits.unusedFileTime = 1h;
        diskBytes = c.diskBytes;
        openStore(limits);
        // Nothing names the files: an hour after they are whole they are removed.
        store->setUses({[](int64_t) { return false; }, {}});
        // Four users' files of 30,000 bytes: three are admitted, and all three complete side by side.
        std::vector<std::string> files;
        std::vector<UploadStore::Offer> offers;
        std::vector<UploadStore::Writer> writers(3);
        for (int64_t uid = 1; uid <= 4; ++uid) {
            files.emplace_back(30000, static_cast<char>('a' + uid));
            offers.push_back(store->begin(uid, fnd::Digest::sha1Hex(files.back()), 30000));
            EXPECT_EQ(offers.back().outcome, uid < 4 ? Outcome::Ok : Outcome::StoreFull) << uid;
        }
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(store->open(static_cast<int64_t>(i) + 1, offers[i].upid, offers[i].mid, 0, 30000, writers[i]), Outcome::Ok);
            ASSERT_EQ(store->resume(writers[i]), Outcome::Ok);
            ASSERT_EQ(store->append(writers[i], files[i].data(), 20000), Outcome::Ok);
        }
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(store->append(writers[i], files[i].data() + 20000, 10000), Outcome::Ok);
            EXPECT_EQ(store->finish(writers[i]), Outcome::Ok);
            UploadStore::release(writers[i]);
        }
        EXPECT_EQ(store->bytesStored(), 90000);
        EXPECT_EQ(store->begin(4, fnd::Digest::sha1Hex(files[3]), 30000).outcome, Outcome::StoreFull);
        EXPECT_EQ(store->begin(4, fnd::Digest::sha1Hex("a file of 10,000 bytes"), 10000).outcome, Outcome::Ok);

        // Room again: the fourth is admitted.
        now += 1h;
        EXPECT_EQ(store->sweepUnused(), 3u);
        EXPECT_EQ(store->begin(4, fnd::Digest::sha1Hex(files[3]), 30000).outcome, Outcome::Ok);
    }
}

// An upload whose next bytes would take the disk below its floor (something else filled it
// meanwhile) is refused, and keeps the bytes it holds: its resume query says why, and once the disk
// has room again it goes on from them and is whole.
TEST_F(UploadStoreTest, ARefusedPartKeepsItsBytesAndGoesOnOnceThereIsRoom) {
    StoreLimits limits = serviceLimits();
    limits.freeDiskFloor = 50000;
    diskBytes = 200000;
    openStore(limits);
    const std::string file = randomBytes(60000);
    const auto offer = store->begin(42, fnd::Digest::sha1Hex(file), 60000);
    ASSERT_EQ(offer.outcome, Outcome::Ok);
    ASSERT_EQ(send(offer, file, 0, 40000), Outcome::Ok);
    // Another writer takes the disk's room.
    diskBytes -= 100000;
    EXPECT_EQ(send(offer, file, 40000, 60000), Outcome::StoreFull);
    EXPECT_EQ(store->bytesHeld(offer.upid), 40000);
    EXPECT_EQ(std::filesystem::file_size(tempDir() / "store" / "parts" / std::to_string(offer.upid)), 40000u);
    int64_t held = 0;
    EXPECT_EQ(store->held(42, offer.upid, offer.mid, held), Outcome::StoreFull);
    EXPECT_EQ(held, 40000);

    diskBytes += 100000;
    const auto again = store->begin(42, fnd::Digest::sha1Hex(file), 60000);
    ASSERT_EQ(again.outcome, Outcome::Ok);
    EXPECT_EQ(again.upid, offer.upid);
    EXPECT_EQ(again.held, 40000);
    EXPECT_EQ(send(again, file, 40000, 60000), Outcome::Ok);
    EXPECT_EQ(store->storedFile(fnd::Digest::sha1Hex(file)), file);
    EXPECT_EQ(store->rehashedBytes(), 0);
}

// Two finishers of one file on two threads (two users' uploads of it, or one upload's writer
// finishing twice) make it once: one file on disk, counted once, for one user; every media id
// names it. Many rounds, so that the two meet at every point.
TEST_F(UploadStoreTest, TwoFinishersOfOneFileMakeItOnce) {
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const std::string file = "a file both send " + std::to_string(round) + std::string(5000, 'f');
        const std::string sha1 = fnd::Digest::sha1Hex(file);
        const int64_t size = static_cast<int64_t>(file.size());
        const bool sameUpload = round % 2 == 1;
        const int64_t before = store->bytesStored();
        std::vector<UploadStore::Offer> offers;
        std::vector<UploadStore::Writer> writers(2);
        for (int64_t uid : {int64_t{42}, sameUpload ? int64_t{42} : int64_t{43}}) offers.push_back(store->begin(uid, sha1, size));
        for (size_t i = 0; i < (sameUpload ? 1u : 2u); ++i) {
            const int64_t uid = 42 + static_cast<int64_t>(i);
            ASSERT_EQ(store->open(uid, offers[i].upid, offers[i].mid, 0, size, writers[i]), Outcome::Ok);
            ASSERT_EQ(store->resume(writers[i]), Outcome::Ok);
            ASSERT_EQ(store->append(writers[i], file.data(), file.size()), Outcome::Ok);
        }
        // The same upload's writer twice (the second holds no file of its own: closing it is the
        // first's to do).
        if (sameUpload) {
            writers[1] = writers[0];
            writers[1].fd = -1;
        }
        std::atomic<int> ready{0};
        std::vector<Outcome> outcomes(2);
        std::vector<std::thread> finishers;
        for (size_t i = 0; i < 2; ++i)
            finishers.emplace_back([&, i] {
                ++ready;
                while (ready < 2) {
                }
                outcomes[i] = store->finish(writers[i]);
            });
        for (auto& finisher : finishers) finisher.join();
        UploadStore::release(writers[0]);
        if (!sameUpload) UploadStore::release(writers[1]);
        EXPECT_EQ(outcomes[0], Outcome::Ok);
        EXPECT_EQ(outcomes[1], Outcome::Ok);
        EXPECT_EQ(store->bytesStored() - before, size);
        EXPECT_EQ(store->storedFile(sha1), file);
        for (const auto& offer : offers) EXPECT_EQ(store->fileForMid(offer.mid), file);
        EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "parts" / std::to_string(offers[0].upid)));
        EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "parts" / std::to_string(offers[1].upid)));
    }
    EXPECT_EQ(store->bytesHeldBy(42) + store->bytesHeldBy(43), store->bytesStored());
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tempDir() / "store" / "files")) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 200u);
}

// A whole file nothing names is removed a day after its upload finished (on the store's clock),
// its media ids with it; a file a record names stays, and so does one stored as if uploaded before;
// a check that finds a file whole gives it another day. The times hold across runs.
TEST_F(UploadStoreTest, AFileNothingNamesIsRemovedADayAfterItsUpload) {
    std::set<int64_t> named;
    const auto uses = [&] { store->setUses({[&](int64_t mid) { return named.count(mid) > 0; }, {}}); };
    uses();
    const std::string used(2000, 'u'), unused(3000, 'x'), rechecked(4000, 'r'), stored(500, 's');
    std::map<std::string, int64_t> mids;
    for (const std::string* file : {&used, &unused, &rechecked}) {
        const auto offer = store->begin(42, fnd::Digest::sha1Hex(*file), static_cast<int64_t>(file->size()));
        ASSERT_EQ(send(offer, *file, 0, static_cast<int64_t>(file->size())), Outcome::Ok);
        mids[*file] = offer.mid;
    }
    mids[stored] = store->storeFile(stored);
    named.insert(mids[used]);
    now += 23h;
    // Its uploader's check finds it whole and renews its day; another user naming a SHA-1 is
    // offered an upload of their own, renewing nothing and given no id of the file.
    EXPECT_EQ(store->begin(42, fnd::Digest::sha1Hex(rechecked), 4000).outcome, Outcome::Whole);
    const auto stranger = store->begin(43, fnd::Digest::sha1Hex(unused), 3000);
    EXPECT_EQ(stranger.outcome, Outcome::Ok);
    EXPECT_EQ(stranger.held, 0);
    EXPECT_NE(store->fileForMid(stranger.mid), unused);
    // A new run the next hour, and another the next day.
    now += 1h - 1ms;
    openStore(serviceLimits());
    uses();
    EXPECT_EQ(store->sweepUnused(), 0u);
    now += 1ms;
    EXPECT_EQ(store->sweepUnused(), 1u);
    EXPECT_EQ(store->fileForMid(mids[unused]), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "store" / "files" / fnd::Digest::sha1Hex(unused)));
    EXPECT_EQ(store->bytesHeldBy(42), 6000);
    EXPECT_EQ(store->bytesStored(), 6500);
    now += 23h;
    openStore(serviceLimits());
    uses();
    EXPECT_EQ(store->sweepUnused(), 1u);
    EXPECT_EQ(store->fileForMid(mids[rechecked]), std::nullopt);
    for (const std::string* file : {&used, &stored}) EXPECT_EQ(store->fileForMid(mids[*file]), *file);
    EXPECT_EQ(store->bytesStored(), 2500);
    // Asked again, a removed file is a new upload.
    EXPECT_EQ(store->begin(42, fnd::Digest::sha1Hex(unused), 3000).outcome, Outcome::Ok);
}

// A new account holds 10,000 bytes here, and the new accounts a quarter of the store together;
// past it a block's new accounts are served while they hold less than the block's fair share of
// that quarter (divided among the blocks holding some), so that a new user's first picture is
// taken while another block's flood holds the quarter. What the accounts made from one block hold,
// new and established, is capped (30,000 here). An account that ages is established: its bytes
// leave the new accounts' part, and its share is the full one.
TEST_F(UploadStoreTest, ANewAccountHoldsLittleAndEachBlockItsShare) {
    StoreLimits limits = serviceLimits();
    limits.newUserBytes = 10000;
    limits.storeBytes = 100000;
    limits.blockBytes = 30000;
    openStore(limits);
    // Users 2, 3 and 4 are new accounts of block A, 5 and 8 of block B, 6 of block C; 7 an
    // established account of block A, 1 one of no block.
    std::map<int64_t, UploadStore::Standing> standings{{1, {true, ""}},  {2, {false, "A"}}, {3, {false, "A"}}, {4, {false, "A"}},
                                                       {5, {false, "B"}}, {6, {false, "C"}}, {7, {true, "A"}},  {8, {false, "B"}}};
    store->setUses({{}, [&](int64_t uid) { return standings.at(uid); }});
    struct Case {
        int64_t uid;
        int64_t size;
        Outcome outcome;
    };
    int n = 0;
    for (const Case& c : {Case{2, 10001, Outcome::NewUserFull}, {2, 10000, Outcome::Ok}, {3, 10000, Outcome::Ok}, {4, 5000, Outcome::Ok},
                          // The quarter is block A's alone: it gets no more of it.
                          {4, 1, Outcome::StoreFull},
                          // Block B's first: within its half of the quarter, then past it.
                          {5, 10000, Outcome::Ok}, {8, 2501, Outcome::StoreFull}, {8, 2500, Outcome::Ok},
                          // Block C: a third of the quarter.
                          {6, 8334, Outcome::StoreFull}, {6, 8333, Outcome::Ok},
                          // Block A's established account: the block holds 25,000 already.
                          {7, 5001, Outcome::BlockFull}, {7, 5000, Outcome::Ok}}) {
        const std::string file = ("file " + std::to_string(++n) + std::string(static_cast<size_t>(c.size), 'b')).substr(0, c.size);
        SCOPED_TRACE(std::to_string(c.uid) + " asks for " + std::to_string(c.size));
        const auto offer = store->begin(c.uid, fnd::Digest::sha1Hex(file), c.size);
        EXPECT_EQ(offer.outcome, c.outcome);
        if (offer.outcome == Outcome::Ok) {
            EXPECT_EQ(send(offer, file, 0, c.size, c.uid), Outcome::Ok);
        }
    }
    // User 5's account ages: its share is the full one, within its block's.
    standings[5].established = true;
    EXPECT_EQ(store->begin(5, fnd::Digest::sha1Hex("5 again"), 17501).outcome, Outcome::BlockFull);
    EXPECT_EQ(store->begin(5, fnd::Digest::sha1Hex("5 again"), 17500).outcome, Outcome::Ok);
}

// However many blocks new accounts come from, they hold twice their quarter of the store at most:
// the established accounts keep the rest. Here the k-th block's new account asks for a k-th of the
// quarter, each within its fair share when it comes.
TEST_F(UploadStoreTest, TheEstablishedKeepAReserveAgainstNewAccountsOfManyBlocks) {
    StoreLimits limits = serviceLimits();
    limits.newUserBytes = 25000;
    limits.storeBytes = 100000;
    openStore(limits);
    // Users 101 and up: new accounts, one a block; user 1 established.
    store->setUses({{}, [](int64_t uid) {
                        return uid == 1 ? UploadStore::Standing{} : UploadStore::Standing{false, "198.51." + std::to_string(uid) + ".0/24"};
                    }});
    int64_t taken = 0;
    for (int64_t k = 1; k <= 100; ++k) {
        const int64_t size = 25000 / k;
        const std::string file = ("flood " + std::to_string(k) + std::string(static_cast<size_t>(size), 'f')).substr(0, size);
        const auto offer = store->begin(100 + k, fnd::Digest::sha1Hex(file), size);
        if (offer.outcome != Outcome::Ok) continue;
        ASSERT_EQ(send(offer, file, 0, size, 100 + k), Outcome::Ok);
        taken += size;
    }
    EXPECT_GT(taken, 25000) << "blocks within their fair share pass the quarter";
    EXPECT_LE(taken, 50000);
    const std::string reserve(static_cast<size_t>(100000 - taken), 'r');
    const auto offer = store->begin(1, fnd::Digest::sha1Hex(reserve), static_cast<int64_t>(reserve.size()));
    ASSERT_EQ(offer.outcome, Outcome::Ok);
    EXPECT_EQ(send(offer, reserve, 0, static_cast<int64_t>(reserve.size()), 1), Outcome::Ok);
}

// Files count one each, however small: a user counts so many (fewer while the account is new), and
// the store so many, so that files of a byte by the million hold neither its memory nor its disk's
// inodes. The record of an upload made whole is let go of a day later; its file stays.
TEST_F(UploadStoreTest, SmallFilesCountOneEach) {
    StoreLimits limits = serviceLimits();
    limits.filesPerUser = 3;
    limits.newUserFiles = 2;
    limits.storeFiles = 6;
    limits.newUsersShareDivisor = 2;
    openStore(limits);
    store->setUses({{}, [](int64_t uid) {
                        return UploadStore::Standing{uid == 1 || uid == 4, uid == 1 || uid == 4 ? "" : "block " + std::to_string(uid)};
                    }});
    struct Case {
        int64_t uid;
        Outcome outcome;
    };
    int n = 0;
    std::vector<UploadStore::Offer> made;
    // Users 1 and 4 are established: three files each; users 2 and 3 are new accounts of two
    // blocks: two each, three together (past them a block's fair share of them, one); the store six.
    for (const Case& c : {Case{1, Outcome::Ok}, {1, Outcome::Ok}, {1, Outcome::Ok}, {1, Outcome::TooManyFiles}, {2, Outcome::Ok},
                          {2, Outcome::Ok}, {2, Outcome::TooManyFiles}, {3, Outcome::Ok}, {3, Outcome::StoreFull}}) {
        const std::string file = "byte " + std::to_string(++n);
        SCOPED_TRACE(file);
        const auto offer = store->begin(c.uid, fnd::Digest::sha1Hex(file), static_cast<int64_t>(file.size()));
        EXPECT_EQ(offer.outcome, c.outcome);
        if (offer.outcome == Outcome::Ok) {
            EXPECT_EQ(send(offer, file, 0, static_cast<int64_t>(file.size()), c.uid), Outcome::Ok);
            made.push_back(offer);
        }
    }
    EXPECT_EQ(store->begin(4, fnd::Digest::sha1Hex("a user who has published, past the store's"), 1).outcome, Outcome::StoreFull);

    now += 24h;
    EXPECT_EQ(store->sweepIdle(), 0u);
    EXPECT_EQ(store->bytesHeld(made.front().upid), -1);
    EXPECT_EQ(store->fileForMid(made.front().mid), "byte 1");
}

}  // namespace
