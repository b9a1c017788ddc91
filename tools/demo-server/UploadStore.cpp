#include "UploadStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "foundation/Random.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

namespace demo {

namespace {

// Incremental SHA-1 whose state can be kept (copied) at any point.
class Sha1 {
public:
    Sha1() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha1(), nullptr); }
    Sha1(const Sha1& other) : ctx_(EVP_MD_CTX_new()) { EVP_MD_CTX_copy_ex(ctx_, other.ctx_); }
    Sha1& operator=(const Sha1& other) {
        if (this != &other) EVP_MD_CTX_copy_ex(ctx_, other.ctx_);
        return *this;
    }
    ~Sha1() { EVP_MD_CTX_free(ctx_); }
    void update(const void* data, size_t n) { EVP_DigestUpdate(ctx_, data, n); }
    // The digest of what was fed so far; the state goes on unchanged.
    std::string hex() const {
        Sha1 copy(*this);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(copy.ctx_, md, &len);
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < len; ++i) {
            out += digits[md[i] >> 4];
            out += digits[md[i] & 15];
        }
        return out;
    }
    static std::string of(std::string_view bytes) {
        Sha1 s;
        s.update(bytes.data(), bytes.size());
        return s.hex();
    }

private:
    EVP_MD_CTX* ctx_;
};

constexpr size_t kRehashChunk = 256 * 1024;

// The bytes free on the disk `dir` is on (for an unprivileged writer); unknown, none refused.
int64_t freeBytesOn(const std::filesystem::path& dir) {
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) != 0) return INT64_MAX;
    return static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
}

}  // namespace

struct UploadStore::Part {
    int64_t uid = 0;
    int64_t upid = 0;
    int64_t mid = 0;
    std::string sha1;
    int64_t size = 0;
    // Under the store's lock. Once whole, held is the length; it counts for the user only when
    // this part's bytes made the file.
    int64_t held = 0;
    bool complete = false;
    bool dropped = false;
    uint64_t generation = 0;  // one more for each writer that takes it over
    std::chrono::system_clock::time_point lastBytes;
    // The current writer's alone: the SHA-1 over [0, hashedTo), its state at every multiple of
    // the checkpoint size up to there (0 included).
    Sha1 hash;
    int64_t hashedTo = 0;
    std::vector<std::pair<int64_t, Sha1>> checkpoints{{0, Sha1()}};

    // Feeds bytes that continue the hash, keeping its state at each checkpoint passed.
    void hashOn(const char* data, size_t n, int64_t every) {
        while (n > 0) {
            const int64_t toMark = every - hashedTo % every;
            const size_t take = static_cast<size_t>(std::min<int64_t>(toMark, static_cast<int64_t>(n)));
            hash.update(data, take);
            hashedTo += static_cast<int64_t>(take);
            data += take;
            n -= take;
            if (hashedTo % every == 0) checkpoints.emplace_back(hashedTo, hash);
        }
    }
};

// A whole file: its bytes, the user whose upload made it (0: none, its bytes count for no one),
// when it was last finished or found whole (ms on the store's clock), its media ids, and whether
// one of them was found in use (it then stays).
struct UploadStore::File {
    int64_t size = 0;
    int64_t owner = 0;
    int64_t finished = 0;
    std::vector<int64_t> mids;
    bool inUse = false;
};

bool UploadStore::isSha1Name(std::string_view s) {
    return s.size() == 40 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

UploadStore::UploadStore(std::filesystem::path dir, StoreLimits limits, Clock clock, FreeDisk freeDisk)
    : dir_(std::move(dir)),
      limits_(limits),
      budgets_(limits_),
      clock_(clock ? std::move(clock) : Clock(&std::chrono::system_clock::now)),
      freeDisk_(freeDisk ? std::move(freeDisk) : FreeDisk([dir = dir_] { return freeBytesOn(dir); })) {}

UploadStore::~UploadStore() = default;

void UploadStore::setUses(Uses uses) {
    std::lock_guard lock(mutex_);
    uses_ = std::move(uses);
    standingsKnown_ = false;
}

std::filesystem::path UploadStore::partPath(int64_t upid) const { return dir_ / "parts" / std::to_string(upid); }
std::filesystem::path UploadStore::filePath(const std::string& sha1) const { return dir_ / "files" / sha1; }

int64_t UploadStore::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

namespace {

// An id drawn at random among 2^52 from kMidFloor on: it tells nothing of how many came before.
int64_t randomId() {
    uint64_t random = 0;
    const std::string bytes = fnd::Random::bytes(sizeof random);
    std::memcpy(&random, bytes.data(), sizeof random);
    return UploadStore::kMidFloor + static_cast<int64_t>(random & ((uint64_t{1} << 52) - 1));
}

}  // namespace

int64_t UploadStore::newMidLocked() {
    for (;;) {
        const int64_t mid = randomId();
        if (!mids_.count(mid) && std::none_of(parts_.begin(), parts_.end(), [&](const auto& p) { return p.second->mid == mid; }))
            return mid;
    }
}

int64_t UploadStore::newUpidLocked() {
    for (;;)
        if (const int64_t upid = randomId(); !parts_.count(upid)) return upid;
}

// A line a media id: "sha1 TAB mid TAB owner TAB uploader TAB finished", the owner being the user
// whose upload made the file (on one line of the file; 0 on the others), the uploader the user the
// id was given to (0: no one's), finished the file's time (ms) then. A line of a media id already
// known renews the file's time. Lines of earlier runs have fewer fields.
void UploadStore::noteMidLocked(const std::string& sha1, int64_t mid, int64_t owner, int64_t uploader, int64_t finished) {
    File& file = files_[sha1];
    if (std::find(file.mids.begin(), file.mids.end(), mid) == file.mids.end()) file.mids.push_back(mid);
    file.finished = std::max(file.finished, finished);
    mids_[mid] = MidRecord{sha1, uploader};
    std::ofstream out(dir_ / "mids.tsv", std::ios::app);
    out << sha1 << '\t' << mid << '\t' << owner << '\t' << uploader << '\t' << finished << '\n';
}

void UploadStore::rewriteIndexLocked() {
    const auto index = dir_ / "mids.tsv";
    const auto tmp = dir_ / "mids.tsv.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [sha1, file] : files_)
            for (size_t i = 0; i < file.mids.size(); ++i) {
                const int64_t mid = file.mids[i];
                out << sha1 << '\t' << mid << '\t' << (i == 0 ? file.owner : 0) << '\t' << mids_.at(mid).uploader << '\t'
                    << file.finished << '\n';
            }
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, index, ec);
}

void UploadStore::load() {
    std::error_code ec;
    std::filesystem::remove_all(dir_ / "parts", ec);
    std::filesystem::create_directories(dir_ / "files", ec);
    std::filesystem::create_directories(dir_ / "parts", ec);
    const int64_t now = nowMs();
    std::lock_guard lock(mutex_);
    std::map<std::string, int64_t> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "files", ec)) {
        auto name = entry.path().filename().string();
        if (!entry.is_regular_file()) continue;
        // A file an earlier run was writing when it stopped, never renamed into place.
        if (!isSha1Name(name)) {
            std::error_code ignored;
            if (name.rfind(".tmp-", 0) == 0) std::filesystem::remove(entry.path(), ignored);
            continue;
        }
        const auto size = static_cast<int64_t>(entry.file_size(ec));
        sizes[name] = ec ? 0 : size;
        chargeLocked(0, sizes[name], 0, 1);
    }
    std::ifstream index(dir_ / "mids.tsv");
    for (std::string line; std::getline(index, line);) {
        std::istringstream fields(line);
        std::string sha1;
        int64_t mid = 0, owner = 0, uploader = -1, finished = -1;
        if (!(fields >> sha1 >> mid)) continue;
        if (!(fields >> owner)) owner = 0;
        if (!(fields >> uploader)) uploader = -1;
        if (!(fields >> finished)) finished = -1;
        auto size = sizes.find(sha1);
        if (size == sizes.end() || mid <= 0) continue;
        auto [record, added] = mids_.try_emplace(mid, MidRecord{sha1, 0});
        if (record->second.sha1 != sha1) continue;
        File& file = files_[sha1];
        file.size = size->second;
        // A line of an earlier run names no uploader: the user whose upload made the file was given
        // its first id. Its time is the run's.
        if (added) {
            file.mids.push_back(mid);
            record->second.uploader = uploader >= 0 ? uploader : owner;
        }
        file.finished = std::max(file.finished, finished >= 0 ? finished : now);
        if (owner > 0 && file.owner == 0) {
            file.owner = owner;
            // Charged as above (no user's) and now the owner's.
            chargeLocked(0, -file.size, 0, -1);
            chargeLocked(owner, file.size, 0, 1);
        }
    }
    // Files with no line: stored before, no one's.
    for (const auto& [name, size] : sizes)
        if (!files_.count(name)) {
            files_[name].size = size;
            noteMidLocked(name, newMidLocked(), 0, 0, now);
        }
}

// ---- uploads

bool UploadStore::establishedLocked(int64_t uid) const { return !uses_.standing || established_.count(uid) > 0; }

const std::string& UploadStore::blockLocked(int64_t uid) const {
    static const std::string none;
    auto it = blockOf_.find(uid);
    return it == blockOf_.end() ? none : it->second;
}

void UploadStore::learnStanding(int64_t uid) {
    std::function<Standing(int64_t)> standing;
    std::vector<int64_t> unknown;
    {
        std::lock_guard lock(mutex_);
        if (!uses_.standing) return;
        standing = uses_.standing;
        if (!established_.count(uid)) unknown.push_back(uid);
        if (!standingsKnown_) {
            for (const auto& [holder, bytes] : heldBy_)
                if (holder != uid && bytes > 0 && !established_.count(holder)) unknown.push_back(holder);
            standingsKnown_ = true;
        }
    }
    std::vector<std::pair<int64_t, Standing>> learned;
    for (int64_t user : unknown) learned.emplace_back(user, standing(user));
    std::lock_guard lock(mutex_);
    for (const auto& [user, known] : learned) {
        const int64_t counted = countedLocked(user);
        const auto files = filesBy_.find(user);
        const int64_t fileCount = files == filesBy_.end() ? 0 : files->second;
        // What the user counted so far counts for their block from now on.
        if (blockOf_.emplace(user, known.block).second && !known.block.empty()) {
            BlockCount& block = blocks_[known.block];
            block.bytes += counted;
            block.files += fileCount;
            if (!established_.count(user)) {
                block.newBytes += counted;
                block.newFiles += fileCount;
            }
        }
        if (known.established && established_.insert(user).second) {
            newUsersCounted_ -= counted;
            newUsersFiles_ -= fileCount;
            if (const std::string& name = blockLocked(user); !name.empty()) {
                blocks_[name].newBytes -= counted;
                blocks_[name].newFiles -= fileCount;
            }
        }
    }
}

int64_t UploadStore::countedLocked(int64_t uid) const {
    auto held = heldBy_.find(uid);
    auto pending = pendingBy_.find(uid);
    return (held == heldBy_.end() ? 0 : held->second) + (pending == pendingBy_.end() ? 0 : pending->second);
}

namespace {

// What the new accounts of `block` count of a pool (`count` picks bytes or files), as the ledger
// divides memory: the block's, and how many blocks count some of it, the asker's with them.
template <typename Count, typename Blocks>
Budget::Share newAccountsShare(int64_t all, const std::string& block, const Count& count, const Blocks& blocks) {
    Budget::Share share{all, 0, 1};
    for (const auto& [name, counted] : blocks) {
        if (name == block) share.mine = count(counted);
        else if (count(counted) > 0) ++share.clients;
    }
    return share;
}

}  // namespace

UploadStore::Budgets::Budgets(const StoreLimits& limits) {
    const auto held = [](BudgetClient client, int64_t limit) { return Budget{.client = client, .window = Budget::kHeld, .limit = limit}; };
    const int64_t divisor = std::max<int64_t>(1, limits.newUsersShareDivisor);
    bytesOfUser = held(BudgetClient::User, limits.bytesPerUser);
    bytesOfNewUser = held(BudgetClient::User, limits.newUserBytes);
    filesOfUser = held(BudgetClient::User, limits.filesPerUser);
    filesOfNewUser = held(BudgetClient::User, limits.newUserFiles);
    partsOfUser = held(BudgetClient::User, static_cast<int64_t>(limits.partsPerUser));
    bytesOfBlock = held(BudgetClient::Block, limits.blockBytes);
    filesOfBlock = held(BudgetClient::Block, limits.blockFiles);
    bytesOfStore = held(BudgetClient::Everyone, limits.storeBytes);
    filesOfStore = held(BudgetClient::Everyone, limits.storeFiles);
    bytesOfNewUsers = held(BudgetClient::Everyone, limits.storeBytes / divisor);
    bytesOfNewUsers.ceiling = 2 * bytesOfNewUsers.limit;
    filesOfNewUsers = held(BudgetClient::Everyone, limits.storeFiles / divisor);
    filesOfNewUsers.ceiling = 2 * filesOfNewUsers.limit;
}

UploadStore::Outcome UploadStore::roomLocked(int64_t uid, int64_t extra, int64_t free, int64_t files) const {
    const int64_t counted = countedLocked(uid);
    const bool established = establishedLocked(uid);
    const std::string& block = blockLocked(uid);
    if (!established && !budgets_.bytesOfNewUser.allows(counted, extra)) return Outcome::NewUserFull;
    if (!budgets_.bytesOfUser.allows(counted, extra)) return Outcome::Full;
    if (!block.empty()) {
        const auto it = blocks_.find(block);
        const BlockCount mine = it == blocks_.end() ? BlockCount{} : it->second;
        if (!budgets_.bytesOfBlock.allows(mine.bytes, extra) || !budgets_.filesOfBlock.allows(mine.files, files)) return Outcome::BlockFull;
    }
    // A new account of no known block has no share past the new accounts' part.
    const auto newUsersAllow = [&](const Budget& pool, int64_t all, int64_t more, auto count) {
        return block.empty() ? pool.allows(all, more) : pool.allowsShare(newAccountsShare(all, block, count, blocks_), more);
    };
    if (files > 0) {
        auto own = filesBy_.find(uid);
        if (!(established ? budgets_.filesOfUser : budgets_.filesOfNewUser).allows(own == filesBy_.end() ? 0 : own->second, files))
            return Outcome::TooManyFiles;
        if (!budgets_.filesOfStore.allows(fileCount_, files) ||
            (!established && !newUsersAllow(budgets_.filesOfNewUsers, newUsersFiles_, files, [](const BlockCount& c) { return c.newFiles; })))
            return Outcome::StoreFull;
    }
    // The disk keeps its floor once every part in progress is whole.
    if (!budgets_.bytesOfStore.allows(stored_ + pending_, extra) || free - pending_ - extra < limits_.freeDiskFloor) return Outcome::StoreFull;
    if (!established && !newUsersAllow(budgets_.bytesOfNewUsers, newUsersCounted_, extra, [](const BlockCount& c) { return c.newBytes; }))
        return Outcome::StoreFull;
    return Outcome::Ok;
}

// What the users not known to be established count is added up apart (it weighs only while the
// store can ask who is), and what those of a known block count, for the block.
void UploadStore::chargeLocked(int64_t uid, int64_t held, int64_t pending, int64_t files) {
    stored_ += held;
    pending_ += pending;
    fileCount_ += files;
    if (uid <= 0) return;
    heldBy_[uid] += held;
    pendingBy_[uid] += pending;
    filesBy_[uid] += files;
    const bool isNew = !established_.count(uid);
    if (isNew) {
        newUsersCounted_ += held + pending;
        newUsersFiles_ += files;
    }
    if (const std::string& name = blockLocked(uid); !name.empty()) {
        BlockCount& block = blocks_[name];
        block.bytes += held + pending;
        block.files += files;
        if (isNew) {
            block.newBytes += held + pending;
            block.newFiles += files;
        }
    }
}

// The part's bytes on disk move; what it counts (its whole size while in progress) stays.
void UploadStore::holdLocked(Part& part, int64_t bytes) {
    chargeLocked(part.uid, bytes - part.held, part.held - bytes);
    part.held = bytes;
}

void UploadStore::dropLocked(Part& part) {
    chargeLocked(part.uid, -part.held, part.held - part.size, -1);
    part.held = 0;
}

void UploadStore::waitForClaim(std::unique_lock<std::mutex>& lock, const std::string& sha1) {
    claimsChanged_.wait(lock, [&] { return making_.count(sha1) == 0; });
}

UploadStore::Offer UploadStore::begin(int64_t uid, const std::string& sha1, int64_t size) {
    sweepIdle();
    bool sweepDue = false;
    {
        // The files are looked over at most once a minute: each of those whose time is up asks
        // whether it is in use.
        std::lock_guard lock(mutex_);
        sweepDue = !lastSweep_ || nowMs() - *lastSweep_ >= 60 * 1000;
    }
    if (sweepDue) sweepUnused();
    if (size > limits_.maxFileBytes) return {Outcome::TooLarge};
    learnStanding(uid);
    const int64_t free = freeDisk_();
    std::unique_lock lock(mutex_);
    waitForClaim(lock, sha1);
    if (auto it = files_.find(sha1); it != files_.end()) {
        // A SHA-1 is no proof of holding the bytes: the file is whole only to whoever was given an
        // id of it (its uploaders; anyone for a file stored before), and only their check renews
        // its day (at most once an hour). Anyone else uploads the bytes, which proves they hold
        // them (finish() then gives them an id of their own).
        File& file = it->second;
        const auto own = std::find_if(file.mids.begin(), file.mids.end(), [&](int64_t m) {
            const int64_t uploader = mids_.at(m).uploader;
            return uploader == uid || uploader == 0;
        });
        if (own != file.mids.end()) {
            const int64_t now = nowMs();
            const int64_t uploader = mids_.at(*own).uploader;
            if (uploader != 0 && now - file.finished >= 60 * 60 * 1000) noteMidLocked(sha1, *own, 0, uploader, now);
            return {Outcome::Whole, *own};
        }
    }
    std::shared_ptr<Part> part;
    if (auto it = upidOfUserFile_.find({uid, sha1}); it != upidOfUserFile_.end()) {
        auto known = parts_.at(it->second);
        if (known->size == size && !known->complete) part = known;
    }
    if (const auto room = roomLocked(uid, part ? 0 : size, free, part ? 0 : 1); room != Outcome::Ok) return {room};
    if (!part && !budgets_.partsOfUser.allows(static_cast<int64_t>(partsBy_[uid]))) return {Outcome::TooManyParts};
    if (!part) {
        ++partsBy_[uid];
        part = std::make_shared<Part>();
        part->uid = uid;
        part->upid = newUpidLocked();
        part->mid = newMidLocked();
        part->sha1 = sha1;
        part->size = size;
        std::error_code ec;
        std::filesystem::remove(partPath(part->upid), ec);
        parts_[part->upid] = part;
        // It counts for its whole size from now on: the uploads admitted side by side all fit.
        chargeLocked(uid, 0, size, 1);
        upidOfUserFile_[{uid, sha1}] = part->upid;
        lastUpidOfSha1_[sha1] = part->upid;
    }
    part->lastBytes = clock_();
    return {Outcome::Ok, part->mid, part->upid, part->held};
}

UploadStore::Outcome UploadStore::open(int64_t uid, int64_t upid, int64_t mid, int64_t position, int64_t length,
                                       Writer& writer) {
    const int64_t free = freeDisk_();
    std::lock_guard lock(mutex_);
    auto it = parts_.find(upid);
    if (it == parts_.end() || it->second->uid != uid || it->second->mid != mid) return Outcome::Unknown;
    Part& part = *it->second;
    if (length != part.size || position < 0 || position > (part.complete ? part.size : part.held)) return Outcome::Invalid;
    writer = Writer{uid, upid, mid, 0, position, -1};
    if (part.complete) return Outcome::Whole;
    if (const auto room = roomLocked(uid, 0, free, 0); room != Outcome::Ok) return room;
    writer.generation = ++part.generation;
    part.lastBytes = clock_();
    return Outcome::Ok;
}

std::shared_ptr<UploadStore::Part> UploadStore::currentLocked(const Writer& writer) const {
    auto it = parts_.find(writer.upid);
    if (it == parts_.end() || it->second->dropped || it->second->generation != writer.generation) return nullptr;
    return it->second;
}

UploadStore::Outcome UploadStore::resume(Writer& writer) {
    std::shared_ptr<Part> part;
    {
        std::lock_guard lock(mutex_);
        part = currentLocked(writer);
        if (!part) return Outcome::Superseded;
        if (part->complete) return Outcome::Whole;
        if (writer.at > part->held) return Outcome::Invalid;
    }
    const int64_t position = writer.at;
    const int fd = ::open(partPath(writer.upid).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Outcome::Failed;
    bool kept = ::ftruncate(fd, position) == 0;
    if (kept && part->hashedTo != position) {
        // Back to the last checkpoint at or before the position, and on from there.
        while (part->checkpoints.size() > 1 && part->checkpoints.back().first > position) part->checkpoints.pop_back();
        part->hash = part->checkpoints.back().second;
        part->hashedTo = part->checkpoints.back().first;
        std::vector<char> buf(kRehashChunk);
        while (kept && part->hashedTo < position) {
            const ssize_t n = ::pread(fd, buf.data(), static_cast<size_t>(std::min<int64_t>(buf.size(), position - part->hashedTo)),
                                      part->hashedTo);
            if (n <= 0) {
                kept = false;
                break;
            }
            rehashed_ += n;
            part->hashOn(buf.data(), static_cast<size_t>(n), limits_.hashCheckpointBytes);
        }
    }
    std::lock_guard lock(mutex_);
    if (!kept) {  // the part file fell short: it starts over
        (void)::ftruncate(fd, 0);
        part->checkpoints.resize(1);
        part->hash = part->checkpoints.front().second;
        part->hashedTo = 0;
        emptyLocked(*part);
        ::close(fd);
        return Outcome::Failed;
    }
    if (currentLocked(writer) != part) {
        ::close(fd);
        if (part->dropped) {
            std::error_code ec;
            std::filesystem::remove(partPath(writer.upid), ec);
        }
        return Outcome::Superseded;
    }
    holdLocked(*part, position);
    writer.fd = fd;
    return Outcome::Ok;
}

UploadStore::Outcome UploadStore::append(Writer& writer, const char* data, size_t n) {
    std::shared_ptr<Part> part;
    const int64_t free = freeDisk_();
    {
        std::lock_guard lock(mutex_);
        part = currentLocked(writer);
        if (!part || writer.fd < 0) return Outcome::Superseded;
        // The part counts for its whole size already; the disk may have filled meanwhile.
        const auto room = free - static_cast<int64_t>(n) < limits_.freeDiskFloor ? Outcome::StoreFull : Outcome::Ok;
        if (room != Outcome::Ok) {
            // Its bytes stay: the upload goes on from them once there is room. This writer is done.
            ++part->generation;
            return room;
        }
    }
    if (::pwrite(writer.fd, data, n, writer.at) != static_cast<ssize_t>(n)) return Outcome::Failed;
    part->hashOn(data, n, limits_.hashCheckpointBytes);
    writer.at += static_cast<int64_t>(n);
    std::lock_guard lock(mutex_);
    if (currentLocked(writer) != part) return Outcome::Superseded;
    holdLocked(*part, writer.at);
    part->lastBytes = clock_();
    return Outcome::Ok;
}

UploadStore::Outcome UploadStore::finish(Writer& writer) {
    std::shared_ptr<Part> part;
    {
        std::lock_guard lock(mutex_);
        part = currentLocked(writer);
        if (!part) return Outcome::Superseded;
        if (part->complete) return Outcome::Ok;
    }
    release(writer);
    if (part->hashedTo != part->size || part->hash.hex() != part->sha1) {
        // Not the file announced: it starts over.
        std::error_code ec;
        std::filesystem::resize_file(partPath(part->upid), 0, ec);
        std::lock_guard lock(mutex_);
        if (currentLocked(writer) != part || part->complete) return Outcome::Superseded;
        part->checkpoints.resize(1);
        part->hash = part->checkpoints.front().second;
        part->hashedTo = 0;
        emptyLocked(*part);
        return Outcome::Mismatch;
    }
    // The claim on the file: one finisher makes it, another waits and then finds it whole.
    bool make = false;
    {
        std::unique_lock lock(mutex_);
        waitForClaim(lock, part->sha1);
        if (currentLocked(writer) != part) return Outcome::Superseded;
        if (part->complete) return Outcome::Ok;
        make = !files_.count(part->sha1);
        if (make) making_.insert(part->sha1);
    }
    std::error_code ec;
    if (make) std::filesystem::rename(partPath(part->upid), filePath(part->sha1), ec);
    else std::filesystem::remove(partPath(part->upid), ec);
    std::lock_guard lock(mutex_);
    if (make) {
        making_.erase(part->sha1);
        claimsChanged_.notify_all();
    }
    if (make && ec) {  // the part stays, its bytes held: a resume finishes it again
        ++part->generation;
        return Outcome::Failed;
    }
    // The bytes stay counted for the user whose upload made the file; another's part held a copy.
    if (make) {
        files_[part->sha1].size = part->size;
        files_[part->sha1].owner = part->uid;
    } else {
        dropLocked(*part);
    }
    --partsBy_[part->uid];
    part->held = part->size;
    part->complete = true;
    part->lastBytes = clock_();
    part->checkpoints.clear();
    noteMidLocked(part->sha1, part->mid, make ? part->uid : 0, part->uid, nowMs());
    return Outcome::Ok;
}

void UploadStore::release(Writer& writer) {
    if (writer.fd >= 0) ::close(writer.fd);
    writer.fd = -1;
}

UploadStore::Outcome UploadStore::held(int64_t uid, int64_t upid, int64_t mid, int64_t& bytes) const {
    const int64_t free = freeDisk_();
    std::lock_guard lock(mutex_);
    auto it = parts_.find(upid);
    if (it == parts_.end() || it->second->uid != uid || it->second->mid != mid) return Outcome::Unknown;
    const Part& part = *it->second;
    bytes = part.held;
    if (part.complete) return Outcome::Ok;
    return roomLocked(uid, 0, free, 0);
}

UploadStore::Outcome UploadStore::over(int64_t uid, int64_t upid, int64_t mid, const std::string& sha1) const {
    std::lock_guard lock(mutex_);
    auto it = parts_.find(upid);
    if (it == parts_.end() || it->second->uid != uid || it->second->mid != mid) return Outcome::Unknown;
    return it->second->complete && it->second->sha1 == sha1 ? Outcome::Ok : Outcome::Mismatch;
}

size_t UploadStore::sweepIdle() {
    const auto now = clock_();
    std::vector<int64_t> gone;
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        for (auto it = parts_.begin(); it != parts_.end();) {
            Part& part = *it->second;
            if (now - part.lastBytes < limits_.partIdleTime) {
                ++it;
                continue;
            }
            // A part in progress is dropped with its bytes; a whole one's record is let go of (its
            // bytes are the file's, or were dropped when another upload made it).
            if (!part.complete) {
                dropLocked(part);
                --partsBy_[part.uid];
                gone.push_back(part.upid);
                ++dropped;
            }
            part.dropped = true;
            if (auto known = upidOfUserFile_.find({part.uid, part.sha1}); known != upidOfUserFile_.end() && known->second == part.upid)
                upidOfUserFile_.erase(known);
            if (auto last = lastUpidOfSha1_.find(part.sha1); last != lastUpidOfSha1_.end() && last->second == part.upid)
                lastUpidOfSha1_.erase(last);
            it = parts_.erase(it);
        }
    }
    for (int64_t upid : gone) {
        std::error_code ec;
        std::filesystem::remove(partPath(upid), ec);
    }
    return dropped;
}

size_t UploadStore::sweepUnused() {
    const int64_t now = nowMs();
    std::function<bool(int64_t)> inUse;
    // Each file whose time is up, with its media ids and the time it was finished then.
    struct Candidate {
        std::string sha1;
        std::vector<int64_t> mids;
        int64_t finished = 0;
    };
    std::vector<Candidate> candidates;
    {
        std::lock_guard lock(mutex_);
        if (!uses_.inUse) return 0;
        lastSweep_ = now;
        inUse = uses_.inUse;
        for (const auto& [sha1, file] : files_) {
            if (file.inUse || making_.count(sha1) || now - file.finished < std::chrono::duration_cast<std::chrono::milliseconds>(limits_.unusedFileTime).count()) continue;
            // A file no user uploaded (stored as if uploaded before) stays.
            if (std::none_of(file.mids.begin(), file.mids.end(), [&](int64_t mid) { return mids_.at(mid).uploader > 0; })) continue;
            candidates.push_back({sha1, file.mids, file.finished});
        }
    }
    std::vector<std::string> used, unused;
    for (const auto& candidate : candidates)
        (std::any_of(candidate.mids.begin(), candidate.mids.end(), inUse) ? used : unused).push_back(candidate.sha1);
    std::vector<std::string> removed;
    {
        std::lock_guard lock(mutex_);
        for (const auto& sha1 : used)
            if (auto it = files_.find(sha1); it != files_.end()) it->second.inUse = true;
        for (const auto& candidate : candidates) {
            auto it = files_.find(candidate.sha1);
            // Found whole again meanwhile, or given another id: it waits.
            if (it == files_.end() || it->second.inUse || it->second.finished != candidate.finished ||
                it->second.mids != candidate.mids || making_.count(candidate.sha1))
                continue;
            chargeLocked(it->second.owner, -it->second.size, 0, -1);
            for (int64_t mid : it->second.mids) mids_.erase(mid);
            files_.erase(it);
            removed.push_back(candidate.sha1);
        }
        if (!removed.empty()) rewriteIndexLocked();
    }
    for (const auto& sha1 : removed) {
        std::error_code ec;
        std::filesystem::remove(filePath(sha1), ec);
    }
    return removed.size();
}

int64_t UploadStore::bytesHeldBy(int64_t uid) const {
    std::lock_guard lock(mutex_);
    auto it = heldBy_.find(uid);
    return it == heldBy_.end() ? 0 : it->second;
}

int64_t UploadStore::bytesStored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

// ---- whole files

int64_t UploadStore::storeFile(std::string_view bytes) {
    const auto sha1 = Sha1::of(bytes);
    {
        std::unique_lock lock(mutex_);
        waitForClaim(lock, sha1);
        if (auto it = files_.find(sha1); it != files_.end()) return it->second.mids.front();
        making_.insert(sha1);
    }
    // Written under a name of its own and renamed into place: no reader sees half of it.
    std::error_code ec;
    std::filesystem::create_directories(dir_ / "files", ec);
    const std::string random = fnd::Random::bytes(8);
    std::string suffix;
    for (unsigned char c : random) suffix += "0123456789abcdef"[c & 15];
    const auto tmp = dir_ / "files" / (".tmp-" + sha1 + "-" + suffix);
    bool written = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        written = static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush());
    }
    if (written) std::filesystem::rename(tmp, filePath(sha1), ec);
    if (!written || ec) std::filesystem::remove(tmp, ec);
    std::lock_guard lock(mutex_);
    making_.erase(sha1);
    claimsChanged_.notify_all();
    if (!written || ec) return 0;
    chargeLocked(0, static_cast<int64_t>(bytes.size()), 0, 1);
    files_[sha1].size = static_cast<int64_t>(bytes.size());
    const int64_t mid = newMidLocked();
    noteMidLocked(sha1, mid, 0, 0, nowMs());
    return mid;
}

std::optional<std::string> UploadStore::fileForMid(int64_t mid) const {
    std::string sha1;
    {
        std::lock_guard lock(mutex_);
        auto it = mids_.find(mid);
        if (it == mids_.end()) return std::nullopt;
        sha1 = it->second.sha1;
    }
    return storedFile(sha1);
}

std::optional<int64_t> UploadStore::uploaderOf(int64_t mid) const {
    std::lock_guard lock(mutex_);
    auto it = mids_.find(mid);
    if (it == mids_.end()) return std::nullopt;
    return it->second.uploader;
}

std::optional<FileBody> UploadStore::fileBodyForMid(int64_t mid) const {
    std::string sha1;
    {
        std::lock_guard lock(mutex_);
        auto it = mids_.find(mid);
        if (it == mids_.end()) return std::nullopt;
        sha1 = it->second.sha1;
    }
    return FileBody::of(filePath(sha1));
}

std::optional<std::string> UploadStore::storedFile(std::string_view sha1) const {
    if (!isSha1Name(sha1) || !hasFile(sha1)) return std::nullopt;
    std::ifstream in(filePath(std::string(sha1)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool UploadStore::hasFile(std::string_view sha1) const {
    std::lock_guard lock(mutex_);
    return files_.find(sha1) != files_.end();
}

int64_t UploadStore::bytesHeld(int64_t upid) const {
    std::lock_guard lock(mutex_);
    auto it = parts_.find(upid);
    return it == parts_.end() ? -1 : it->second->held;
}

int64_t UploadStore::upidFor(std::string_view sha1) const {
    std::lock_guard lock(mutex_);
    auto it = lastUpidOfSha1_.find(sha1);
    return it == lastUpidOfSha1_.end() ? 0 : it->second;
}

}  // namespace demo
