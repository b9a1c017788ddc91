#pragma once

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "FileBody.h"
#include "ServerLimits.h"
#include "state/Budget.h"

namespace demo {

// What the upload service holds on disk: whole files by SHA-1 (files/<sha1>, each with its media
// ids, the user whose upload made it, who was given each id and when the file was last finished or
// found whole, in mids.tsv, so that all of it is kept across runs) and the parts of uploads in
// progress (parts/<upid>), each part its user's.
//
// - A media id is drawn at random (kMidFloor and up, 2^52 of them): no one finds a file by trying
//   ids. An upload id is drawn so too (it tells no one how many uploads the store has seen), is
//   given to one user and answers that user alone: another user's requests for it are taken for
//   an unknown id.
// - What a user counts, the whole files their uploads made and each of their uploads in progress
//   in full (from the begin() that admits it, so that the uploads admitted side by side all
//   complete), is capped (the limits are the server's StoreLimits, read nowhere else): by
//   bytesPerUser once the user's account is established, by newUserBytes while it is new
//   (Uses::standing); what the accounts made from one block count together, by blockBytes; the new
//   accounts together count a 1/newUsersShareDivisor part of the store, past which a block within
//   its fair share of the part is served still, up to twice the part (the rest is the established
//   accounts' reserve); the store's count, every whole file and upload in progress together, is
//   capped too (storeBytes), and the store's disk keeps freeDiskFloor free once they are whole. An
//   upload is refused when the whole file would pass a cap beside what is counted (the user's Full
//   or NewUserFull, the block's BlockFull, the store's or the disk's StoreFull); a part whose next
//   bytes would take the disk below its floor (something else filled it) is refused too, and keeps
//   its bytes: it goes on from them once there is room. A new upload past partsPerUser parts in
//   progress is refused (TooManyParts), and one past the files a user counts (filesPerUser,
//   newUserFiles while new: TooManyFiles), its block's (blockFiles: BlockFull) or the store's
//   (storeFiles, of which the new accounts count a part as they count bytes: StoreFull), so that
//   small files by the million hold neither memory nor the disk's inodes.
// - A file's SHA-1 is no proof of holding it: a file asked for again is whole only to whoever was
//   given an id of it (anyone, for a file stored before), and only their check renews its day;
//   anyone else is offered an upload of their own, and once its bytes came (and match) is given an
//   id of the file, which counts for no one more.
// - The record of an upload made whole is let go of partIdleTime after (its media id stays).
// - A part that has taken no bytes for partIdleTime (on the store's clock) is dropped by the
//   next sweep; a whole file that none of its media ids is in use for (Uses::inUse: no post, avatar,
//   message, entry or after-sales request names it) is removed unusedFileTime after its upload
//   finished or its uploader's check last found it whole, unless no user uploaded it (storeFile).
//   begin() sweeps first (the unused files at most once a minute of the store's clock).
// - A part's SHA-1 runs as its bytes arrive, its state kept every hashCheckpointBytes, so that
//   a resume from an earlier byte hashes only from the last checkpoint at or before it.
// - A whole file is made once: its maker takes a claim on its SHA-1 under the lock, makes the file
//   outside it (a part renamed into place, storeFile's bytes written to a temporary file and
//   renamed), and records it under the lock; another finisher of the same file waits for the claim
//   and then finds the file whole.
//
// Thread-safe: the store's lock guards its records and is held only for bookkeeping (and the lines
// of mids.tsv), never for file work. A part's bytes are worked by the holder of its current Writer
// alone, one call at a time (open() takes the part over; an older writer's calls answer
// Superseded): the upload service opens on its loop thread, appends there, and resumes and
// finishes on its one file thread. The Uses are asked outside the lock.
class UploadStore {
public:
    // The least media id drawn; ids below it are the data's own.
    static constexpr int64_t kMidFloor = int64_t{1} << 40;

    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The bytes free on the store's disk (for whoever writes there).
    using FreeDisk = std::function<int64_t()>;
    // A user's account as the server has it: whether it is established (old enough that its
    // share is the full one) and the block of addresses it was made from ("": none, as the seed's).
    struct Standing {
        bool established = true;
        std::string block;
    };
    // What the store asks of the server that shows its files: whether something names a media id
    // (then its file stays), and a user's standing. Without them every file is in use and every
    // user is established, of no block.
    struct Uses {
        std::function<bool(int64_t mid)> inUse;
        std::function<Standing(int64_t uid)> standing;
    };

    enum class Outcome {
        Ok,
        Whole,       // the file is whole already (its media id given)
        TooLarge,    // a file above StoreLimits::maxFileBytes
        Full,        // the user would hold more than StoreLimits::bytesPerUser
        NewUserFull,  // a new account would hold more than StoreLimits::newUserBytes
        BlockFull,   // the accounts of the user's block would hold more than StoreLimits::blockBytes
                     // (or count more than blockFiles files)
        TooManyParts,  // the user has StoreLimits::partsPerUser uploads in progress
        TooManyFiles,  // the user counts StoreLimits::filesPerUser files (newUserFiles while new)
        StoreFull,   // the store would hold more than StoreLimits::storeBytes (or the new accounts
                     // more than their part, their block past its fair share of it), or its disk
                     // keep less free
        Unknown,     // no such upload of this user's (or the media id does not match)
        Invalid,     // a length or position the upload does not have
        Mismatch,    // every byte came, but the SHA-1 is not the announced one: the part is emptied
        Superseded,  // a newer writer took the part over, or it was dropped
        Failed,      // the disk failed
    };

    // The all-in-one check's answer: a whole file's media id (Whole), or the upload to send to.
    struct Offer {
        Outcome outcome = Outcome::Ok;
        int64_t mid = 0;
        int64_t upid = 0;
        int64_t held = 0;
    };

    // One connection's hold on a part: where it writes next, and the part file once resumed.
    struct Writer {
        int64_t uid = 0;
        int64_t upid = 0;
        int64_t mid = 0;
        uint64_t generation = 0;
        int64_t at = 0;
        int fd = -1;
    };

    struct Part;

    // freeDisk: null, the free bytes of the disk dir is on.
    UploadStore(std::filesystem::path dir, StoreLimits limits, Clock clock, FreeDisk freeDisk = {});
    ~UploadStore();
    UploadStore(const UploadStore&) = delete;
    UploadStore& operator=(const UploadStore&) = delete;

    // What the store asks of the server that shows its files (see Uses).
    void setUses(Uses uses);

    // Whole files left by an earlier run are known again, by the media ids they had and for the
    // users whose uploads made them; the parts it left (no user's any more) are removed.
    void load();

    // The all-in-one check of uid for a file by SHA-1 and size: Whole, or Ok with the user's upload
    // of that file (a new one, or the one in progress of the same size), or a refusal.
    Offer begin(int64_t uid, const std::string& sha1, int64_t size);

    // Takes uid's upload over for a request that sends the file of `length` from `position`:
    // Ok with the writer (resume() then readies the part), Whole with the media id, or a refusal.
    Outcome open(int64_t uid, int64_t upid, int64_t mid, int64_t position, int64_t length, Writer& writer);
    // File work: the part file opened and cut to the writer's position, its hash brought there
    // from the last checkpoint at or before it. Whole when it became whole meanwhile.
    Outcome resume(Writer& writer);
    // Writes the bytes at the writer's position and hashes them.
    Outcome append(Writer& writer, const char* data, size_t n);
    // File work, once every byte is held: Ok when the SHA-1 is the announced one and the part is
    // now a whole file.
    Outcome finish(Writer& writer);
    // Closes the writer's part file (its bytes stay held).
    static void release(Writer& writer);

    // The bytes uid's upload holds (the length once whole); Full or StoreFull when it could not go on.
    Outcome held(int64_t uid, int64_t upid, int64_t mid, int64_t& bytes) const;
    // Whether uid's upload is whole with that SHA-1 (Ok), else Mismatch or Unknown.
    Outcome over(int64_t uid, int64_t upid, int64_t mid, const std::string& sha1) const;

    // Drops the parts idle for StoreLimits::partIdleTime; how many.
    size_t sweepIdle();
    // Removes the whole files unused for StoreLimits::unusedFileTime; how many.
    size_t sweepUnused();
    // The bytes uid holds: the whole files their uploads made and their parts.
    int64_t bytesHeldBy(int64_t uid) const;
    // The bytes the store holds: every whole file and part.
    int64_t bytesStored() const;
    // Bytes hashed again by resumes, in all.
    int64_t rehashedBytes() const { return rehashed_.load(); }

    // Whether s names a file: 40 lower-case hex digits.
    static bool isSha1Name(std::string_view s);

    // Whole files. One stored as if uploaded before counts for no user, is no one's upload and is
    // never removed as unused; its media id (0 when the disk failed).
    int64_t storeFile(std::string_view bytes);
    std::optional<std::string> fileForMid(int64_t mid) const;
    // Who was given a whole file's media id (0: a file stored as if uploaded before); nothing when
    // the id names no whole file.
    std::optional<int64_t> uploaderOf(int64_t mid) const;
    // The whole file of a media id as it is on disk (its bytes not read).
    std::optional<FileBody> fileBodyForMid(int64_t mid) const;
    std::optional<std::string> storedFile(std::string_view sha1) const;
    bool hasFile(std::string_view sha1) const;
    // Bytes held for an upload id (its length once whole); -1 for an unknown id.
    int64_t bytesHeld(int64_t upid) const;
    // The upload id last given out for a SHA-1, to anyone; 0 when none.
    int64_t upidFor(std::string_view sha1) const;

private:
    struct File;
    struct MidRecord {
        std::string sha1;
        int64_t uploader = 0;
    };

    std::filesystem::path partPath(int64_t upid) const;
    std::filesystem::path filePath(const std::string& sha1) const;
    int64_t nowMs() const;
    // A media id no file has. Under the lock.
    int64_t newMidLocked();
    int64_t newUpidLocked();
    // Records a whole file's media id, given to `uploader` (0: no one), with the user whose upload
    // made the file (0: none) and the time it was finished, and appends its line to mids.tsv.
    // Under the lock.
    void noteMidLocked(const std::string& sha1, int64_t mid, int64_t owner, int64_t uploader, int64_t finished);
    // Writes mids.tsv anew from the records: a line a media id. Under the lock.
    void rewriteIndexLocked();
    std::shared_ptr<Part> currentLocked(const Writer& writer) const;
    // Sets the bytes a part in progress holds on disk (what it counts stays its size). Under the lock.
    void holdLocked(Part& part, int64_t bytes);
    // Empties a part's bytes (the record stays; it counts its whole size still). Under the lock.
    void emptyLocked(Part& part) { holdLocked(part, 0); }
    // A part no longer in progress (dropped, or another's upload made its file): it counts nothing.
    void dropLocked(Part& part);
    // Moves what uid holds on disk and what their parts in progress have still to take (0: no
    // user's), and the store's with them. Under the lock.
    // With them the files (whole ones made and uploads in progress) they count.
    void chargeLocked(int64_t uid, int64_t held, int64_t pending, int64_t files = 0);
    // What uid counts: the whole files their uploads made, and each upload in progress in full.
    int64_t countedLocked(int64_t uid) const;
    // Why uid cannot count `extra` bytes and `files` files more (a new upload's size and 1; 0 for
    // one in progress) with `free` bytes free on the disk: Full, NewUserFull, TooManyFiles,
    // StoreFull, else Ok. Under the lock.
    Outcome roomLocked(int64_t uid, int64_t extra, int64_t free, int64_t files) const;
    bool establishedLocked(int64_t uid) const;
    // The block uid's account was made from, when known and one ("" otherwise). Under the lock.
    const std::string& blockLocked(int64_t uid) const;
    // Learns (outside the lock) the standing of uid and of the other users holding bytes whose
    // standing is not known yet (or who were not established).
    void learnStanding(int64_t uid);
    // Waits for no one to be making the file of sha1. Under the lock (held by `lock`).
    void waitForClaim(std::unique_lock<std::mutex>& lock, const std::string& sha1);

    const std::filesystem::path dir_;
    const StoreLimits limits_;
    // What a client holds of the store, at the limits: the rows roomLocked() weighs, each answered
    // with its Outcome (whose text the upload service gives).
    struct Budgets {
        explicit Budgets(const StoreLimits& limits);
        // A user's bytes, files and uploads in progress (the new account's while it is new).
        Budget bytesOfUser, bytesOfNewUser, filesOfUser, filesOfNewUser, partsOfUser;
        // The accounts of one block together.
        Budget bytesOfBlock, filesOfBlock;
        // The store's, and the new accounts' part of it, shared among their blocks.
        Budget bytesOfStore, filesOfStore, bytesOfNewUsers, filesOfNewUsers;
    };
    const Budgets budgets_;
    const Clock clock_;
    const FreeDisk freeDisk_;

    mutable std::mutex mutex_;  // everything below
    Uses uses_;
    std::map<int64_t, std::shared_ptr<Part>> parts_;
    std::map<std::pair<int64_t, std::string>, int64_t> upidOfUserFile_;
    std::map<std::string, int64_t, std::less<>> lastUpidOfSha1_;
    std::map<std::string, File, std::less<>> files_;  // the whole files
    std::map<int64_t, MidRecord> mids_;                // every media id of a whole file
    // The files being made (their claims), and the change of any claim.
    std::set<std::string, std::less<>> making_;
    std::condition_variable claimsChanged_;
    // What each user holds on disk, and the store: the parts' bytes and the whole files (each counted
    // once, for the user whose upload made it); what the parts in progress have still to take, of
    // each user and in all; what the users not known to be established count together.
    std::map<int64_t, int64_t> heldBy_;
    std::map<int64_t, int64_t> pendingBy_;
    int64_t stored_ = 0;
    int64_t pending_ = 0;
    int64_t newUsersCounted_ = 0;
    // The files each user counts (whole ones their uploads made, and their uploads in progress), the
    // store's (every whole file and upload in progress) and those of the users not known to be established.
    std::map<int64_t, int64_t> filesBy_;
    int64_t fileCount_ = 0;
    int64_t newUsersFiles_ = 0;
    // The users known to be established; whether every holder's standing has been asked.
    std::set<int64_t> established_;
    // The block of each user whose standing is known, and what the accounts of each block count
    // (bytes and files), all of them and the new ones' apart.
    std::map<int64_t, std::string> blockOf_;
    struct BlockCount {
        int64_t bytes = 0, files = 0, newBytes = 0, newFiles = 0;
    };
    std::map<std::string, BlockCount, std::less<>> blocks_;
    bool standingsKnown_ = false;
    std::map<int64_t, size_t> partsBy_;  // parts in progress
    std::optional<int64_t> lastSweep_;  // of the unused files
    std::atomic<int64_t> rehashed_{0};
};

}  // namespace demo
