#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FileBody.h"
#include "ServerLimits.h"

namespace demo {

// What the upload service holds on disk: whole files by SHA-1 (files/<sha1>, each with its media
// ids and the user whose upload made it in mids.tsv, so that both are kept across runs) and the
// parts of uploads in progress (parts/<upid>), each part its user's.
//
// - An upload id is given to one user and answers that user alone: another user's requests for it
//   are taken for an unknown id.
// - The bytes a user holds, the whole files their uploads made and their parts, are capped
//   (Limits::bytesPerUser); the store's, every whole file and part together, too
//   (Limits::storeBytes), and the store's disk keeps Limits::freeDiskFloor free. An upload is
//   refused when the whole file would pass a cap beside what is held (the user's Full, the store's
//   or the disk's StoreFull), and a part whose next bytes would pass one (uploads growing side by
//   side) is emptied and refused; a new upload past Limits::partsPerUser parts in progress is
//   refused too (TooManyParts). A file asked for again is whole already, and counts for no one more.
// - A part that has taken no bytes for Limits::idleTime (on the store's clock) is dropped by the
//   next sweep (begin() sweeps first).
// - A part's SHA-1 runs as its bytes arrive, its state kept every Limits::checkpointBytes, so that
//   a resume from an earlier byte hashes only from the last checkpoint at or before it.
//
// Thread-safe: the store's lock guards its records and is held only for bookkeeping, never for
// file work. A part's bytes are worked by the holder of its current Writer alone, one call at a
// time (open() takes the part over; an older writer's calls answer Superseded): the upload service
// opens on its loop thread, appends there, and resumes and finishes on its one file thread.
class UploadStore {
public:
    struct Limits {
        int64_t maxFileBytes = 0;
        int64_t bytesPerUser = 0;
        size_t partsPerUser = 0;
        std::chrono::milliseconds idleTime{0};
        int64_t checkpointBytes = 0;
        int64_t storeBytes = INT64_MAX;
        int64_t freeDiskFloor = 0;

        // What the server's limits say the store keeps.
        static Limits of(const StoreLimits& store) {
            return {store.maxFileBytes,
                    store.bytesPerUser,
                    store.partsPerUser,
                    std::chrono::duration_cast<std::chrono::milliseconds>(store.partIdleTime),
                    store.hashCheckpointBytes,
                    store.storeBytes,
                    store.freeDiskFloor};
        }
    };
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The bytes free on the store's disk (for whoever writes there).
    using FreeDisk = std::function<int64_t()>;

    enum class Outcome {
        Ok,
        Whole,       // the file is whole already (its media id given)
        TooLarge,    // a file above Limits::maxFileBytes
        Full,        // the user would hold more than Limits::bytesPerUser
        TooManyParts,  // the user has Limits::partsPerUser uploads in progress
        StoreFull,   // the store would hold more than Limits::storeBytes, or its disk keep less free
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
    UploadStore(std::filesystem::path dir, Limits limits, Clock clock, FreeDisk freeDisk = {});
    ~UploadStore();
    UploadStore(const UploadStore&) = delete;
    UploadStore& operator=(const UploadStore&) = delete;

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

    // Drops the parts idle for Limits::idleTime; how many.
    size_t sweepIdle();
    // The bytes uid holds: the whole files their uploads made and their parts.
    int64_t bytesHeldBy(int64_t uid) const;
    // The bytes the store holds: every whole file and part.
    int64_t bytesStored() const;
    // Bytes hashed again by resumes, in all.
    int64_t rehashedBytes() const { return rehashed_.load(); }

    // Whether s names a file: 40 lower-case hex digits.
    static bool isSha1Name(std::string_view s);

    // Whole files. One stored as if uploaded before counts for no user.
    int64_t storeFile(std::string_view bytes);
    std::optional<std::string> fileForMid(int64_t mid) const;
    // The whole file of a media id as it is on disk (its bytes not read).
    std::optional<FileBody> fileBodyForMid(int64_t mid) const;
    std::optional<std::string> storedFile(std::string_view sha1) const;
    bool hasFile(std::string_view sha1) const;
    // Bytes held for an upload id (its length once whole); -1 for an unknown id.
    int64_t bytesHeld(int64_t upid) const;
    // The upload id last given out for a SHA-1, to anyone; 0 when none.
    int64_t upidFor(std::string_view sha1) const;

private:
    std::filesystem::path partPath(int64_t upid) const;
    std::filesystem::path filePath(const std::string& sha1) const;
    // A whole file's media id (its first, which the all-in-one check answers) and the user whose
    // upload made it (0: none), kept in mids.tsv. Under the lock.
    void noteMidLocked(const std::string& sha1, int64_t mid, int64_t owner = 0);
    std::shared_ptr<Part> currentLocked(const Writer& writer) const;
    // Sets the bytes a part holds, and with them its user's and the store's. Under the lock.
    void holdLocked(Part& part, int64_t bytes);
    // Empties a part's bytes (the record stays). Under the lock.
    void emptyLocked(Part& part) { holdLocked(part, 0); }
    // Why uid's upload of `size` bytes, of which its part holds `held`, cannot go on with `free`
    // bytes free on the disk: Full, StoreFull, else Ok. Under the lock.
    Outcome roomLocked(int64_t uid, int64_t size, int64_t held, int64_t free) const;

    const std::filesystem::path dir_;
    const Limits limits_;
    const Clock clock_;
    const FreeDisk freeDisk_;

    mutable std::mutex mutex_;  // everything below
    std::map<int64_t, std::shared_ptr<Part>> parts_;
    std::map<std::pair<int64_t, std::string>, int64_t> upidOfUserFile_;
    std::map<std::string, int64_t, std::less<>> lastUpidOfSha1_;
    std::map<std::string, int64_t, std::less<>> midOfFile_;
    std::map<int64_t, std::string> fileOfMid_;  // every media id of a whole file
    // What each user holds, and the store: the parts' bytes and the whole files (each counted once,
    // for the user whose upload made it).
    std::map<int64_t, int64_t> heldBy_;
    int64_t stored_ = 0;
    std::map<int64_t, size_t> partsBy_;  // parts in progress
    int64_t nextMid_ = 7001;
    int64_t nextUpid_ = 9001;
    std::atomic<int64_t> rehashed_{0};
};

}  // namespace demo
