#include "UploadStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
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

bool UploadStore::isSha1Name(std::string_view s) {
    return s.size() == 40 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

UploadStore::UploadStore(std::filesystem::path dir, Limits limits, Clock clock, FreeDisk freeDisk)
    : dir_(std::move(dir)),
      limits_(limits),
      clock_(clock ? std::move(clock) : Clock(&std::chrono::system_clock::now)),
      freeDisk_(freeDisk ? std::move(freeDisk) : FreeDisk([dir = dir_] { return freeBytesOn(dir); })) {}

UploadStore::~UploadStore() = default;

std::filesystem::path UploadStore::partPath(int64_t upid) const { return dir_ / "parts" / std::to_string(upid); }
std::filesystem::path UploadStore::filePath(const std::string& sha1) const { return dir_ / "files" / sha1; }

void UploadStore::noteMidLocked(const std::string& sha1, int64_t mid, int64_t owner) {
    midOfFile_.try_emplace(sha1, mid);
    fileOfMid_[mid] = sha1;
    std::ofstream out(dir_ / "mids.tsv", std::ios::app);
    out << sha1 << '\t' << mid;
    if (owner > 0) out << '\t' << owner;
    out << '\n';
}

void UploadStore::load() {
    std::error_code ec;
    std::filesystem::remove_all(dir_ / "parts", ec);
    std::filesystem::create_directories(dir_ / "files", ec);
    std::filesystem::create_directories(dir_ / "parts", ec);
    std::lock_guard lock(mutex_);
    std::map<std::string, int64_t> sizes;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "files", ec)) {
        auto name = entry.path().filename().string();
        if (!entry.is_regular_file() || !isSha1Name(name)) continue;
        const auto size = static_cast<int64_t>(entry.file_size(ec));
        sizes[name] = ec ? 0 : size;
        stored_ += sizes[name];
    }
    // A line a file: "sha1 TAB mid", then TAB and the user whose upload made it (the first line of
    // a file; lines of earlier runs have none).
    std::ifstream index(dir_ / "mids.tsv");
    std::set<std::string> owned;
    for (std::string line; std::getline(index, line);) {
        std::istringstream fields(line);
        std::string sha1;
        int64_t mid = 0, owner = 0;
        if (!(fields >> sha1 >> mid)) continue;
        if (!(fields >> owner)) owner = 0;
        auto file = sizes.find(sha1);
        if (file == sizes.end() || mid <= 0 || fileOfMid_.count(mid)) continue;
        midOfFile_.try_emplace(sha1, mid);
        fileOfMid_[mid] = sha1;
        nextMid_ = std::max(nextMid_, mid + 1);
        if (owner > 0 && owned.insert(sha1).second) heldBy_[owner] += file->second;
    }
    for (const auto& [name, size] : sizes)
        if (!midOfFile_.count(name)) noteMidLocked(name, nextMid_++);
}

// ---- uploads

UploadStore::Outcome UploadStore::roomLocked(int64_t uid, int64_t size, int64_t held, int64_t free) const {
    auto mine = heldBy_.find(uid);
    if ((mine == heldBy_.end() ? 0 : mine->second) - held + size > limits_.bytesPerUser) return Outcome::Full;
    if (stored_ - held + size > limits_.storeBytes || free - (size - held) < limits_.freeDiskFloor) return Outcome::StoreFull;
    return Outcome::Ok;
}

void UploadStore::holdLocked(Part& part, int64_t bytes) {
    heldBy_[part.uid] += bytes - part.held;
    stored_ += bytes - part.held;
    part.held = bytes;
}

UploadStore::Offer UploadStore::begin(int64_t uid, const std::string& sha1, int64_t size) {
    sweepIdle();
    if (size > limits_.maxFileBytes) return {Outcome::TooLarge};
    const int64_t free = freeDisk_();
    std::lock_guard lock(mutex_);
    if (auto it = midOfFile_.find(sha1); it != midOfFile_.end()) return {Outcome::Whole, it->second};
    std::shared_ptr<Part> part;
    if (auto it = upidOfUserFile_.find({uid, sha1}); it != upidOfUserFile_.end()) {
        auto known = parts_.at(it->second);
        if (known->size == size && !known->complete) part = known;
    }
    if (const auto room = roomLocked(uid, size, part ? part->held : 0, free); room != Outcome::Ok) return {room};
    if (!part && partsBy_[uid] >= limits_.partsPerUser) return {Outcome::TooManyParts};
    if (!part) {
        ++partsBy_[uid];
        part = std::make_shared<Part>();
        part->uid = uid;
        part->upid = nextUpid_++;
        part->mid = nextMid_++;
        part->sha1 = sha1;
        part->size = size;
        std::error_code ec;
        std::filesystem::remove(partPath(part->upid), ec);
        parts_[part->upid] = part;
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
    if (const auto room = roomLocked(uid, length, part.held, free); room != Outcome::Ok) return room;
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
            part->hashOn(buf.data(), static_cast<size_t>(n), limits_.checkpointBytes);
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
        // As though the part were n bytes longer and about to be whole.
        const auto room = roomLocked(part->uid, part->held + static_cast<int64_t>(n), part->held, free);
        if (room != Outcome::Ok) {
            emptyLocked(*part);
            ++part->generation;  // nothing more is written to it from here
            (void)::ftruncate(writer.fd, 0);
            return room;
        }
    }
    if (::pwrite(writer.fd, data, n, writer.at) != static_cast<ssize_t>(n)) return Outcome::Failed;
    part->hashOn(data, n, limits_.checkpointBytes);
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
    }
    bool whole = part->hashedTo == part->size && part->hash.hex() == part->sha1;
    bool failed = false;
    bool madeIt = false;  // this part's bytes are the file (else another upload made it first)
    std::error_code ec;
    if (whole) {
        release(writer);
        // Parts finish on one thread: a file not whole now is not made meanwhile.
        madeIt = !hasFile(part->sha1);
        if (madeIt) std::filesystem::rename(partPath(part->upid), filePath(part->sha1), ec);
        else std::filesystem::remove(partPath(part->upid), ec);
        whole = !ec || !madeIt;
        failed = !whole;
    }
    if (!whole) std::filesystem::resize_file(partPath(part->upid), 0, ec);
    std::lock_guard lock(mutex_);
    if (!whole) {  // it starts over
        part->checkpoints.resize(1);
        part->hash = part->checkpoints.front().second;
        part->hashedTo = 0;
        emptyLocked(*part);
        return failed ? Outcome::Failed : Outcome::Mismatch;
    }
    // The bytes stay counted for the user whose upload made the file.
    if (!madeIt) emptyLocked(*part);
    --partsBy_[part->uid];
    part->held = part->size;
    part->complete = true;
    part->checkpoints.clear();
    noteMidLocked(part->sha1, part->mid, madeIt ? part->uid : 0);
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
    return roomLocked(uid, part.size, part.held, free);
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
    {
        std::lock_guard lock(mutex_);
        for (auto it = parts_.begin(); it != parts_.end();) {
            Part& part = *it->second;
            if (part.complete || now - part.lastBytes < limits_.idleTime) {
                ++it;
                continue;
            }
            emptyLocked(part);
            --partsBy_[part.uid];
            part.dropped = true;
            if (auto known = upidOfUserFile_.find({part.uid, part.sha1}); known != upidOfUserFile_.end() && known->second == part.upid)
                upidOfUserFile_.erase(known);
            gone.push_back(part.upid);
            it = parts_.erase(it);
        }
    }
    for (int64_t upid : gone) {
        std::error_code ec;
        std::filesystem::remove(partPath(upid), ec);
    }
    return gone.size();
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
    std::lock_guard lock(mutex_);
    if (auto it = midOfFile_.find(sha1); it != midOfFile_.end()) return it->second;
    std::error_code ec;
    std::filesystem::create_directories(dir_ / "files", ec);
    std::ofstream(filePath(sha1), std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stored_ += static_cast<int64_t>(bytes.size());
    const int64_t mid = nextMid_++;
    noteMidLocked(sha1, mid);
    return mid;
}

std::optional<std::string> UploadStore::fileForMid(int64_t mid) const {
    std::string sha1;
    {
        std::lock_guard lock(mutex_);
        auto it = fileOfMid_.find(mid);
        if (it == fileOfMid_.end()) return std::nullopt;
        sha1 = it->second;
    }
    return storedFile(sha1);
}

std::optional<FileBody> UploadStore::fileBodyForMid(int64_t mid) const {
    std::string sha1;
    {
        std::lock_guard lock(mutex_);
        auto it = fileOfMid_.find(mid);
        if (it == fileOfMid_.end()) return std::nullopt;
        sha1 = it->second;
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
    return midOfFile_.find(sha1) != midOfFile_.end();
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
