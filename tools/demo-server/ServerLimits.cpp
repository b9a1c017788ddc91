/*
 * Sets the default limits of the two ports, fits their connection budgets to the process's
 * open-file limit and prints the result as text. apiDefaults and uploadDefaults fill the ports of
 * a new ServerLimits, whose connection budgets start at 0. resolved, given a file count such as
 * fileLimit returns, answers a copy with those budgets filled in and leaves its own object as it
 * was. describe prints whichever object it is called on, so only a resolved one shows the numbers
 * in force.
 */
#include "ServerLimits.h"

#include <sys/resource.h>

#include <algorithm>
#include <sstream>

namespace demo {

namespace {

// Takes the largest unit that divides n exactly, so nothing is rounded: 1572864 (1.5 MiB) prints
// as "1536 KiB", 1536 as "1536 bytes" and 0 as "0 bytes".
std::string bytes(size_t n) {
    if (n >= (size_t{1} << 30) && n % (size_t{1} << 30) == 0) return std::to_string(n >> 30) + " GiB";
    if (n >= (size_t{1} << 20) && n % (size_t{1} << 20) == 0) return std::to_string(n >> 20) + " MiB";
    if (n >= 1024 && n % 1024 == 0) return std::to_string(n >> 10) + " KiB";
    return std::to_string(n) + " bytes";
}

// Whole seconds print as seconds, anything else in milliseconds, so no fraction is lost: 10000
// gives "10 s", 1500 gives "1500 ms".
std::string duration(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
    return std::to_string(d.count()) + " ms";
}

void describePort(std::ostringstream& out, const char* name, const PortLimits& port) {
    out << name << " port:\n";
    out << "  head cap: " << bytes(port.headCap) << "\n";
    // 0 means the budget is not yet derived, which is what describe() finds on limits that have
    // not been through resolved().
    out << "  connections: " << (port.connections ? std::to_string(port.connections) : std::string("by the file limit")) << "\n";
    out << "  body cap: " << bytes(port.defaultBodyCap) << (port.takesChunked ? "" : " (no chunked bodies)") << "\n";
    for (const auto& [path, cap] : port.bodyCaps) out << "    " << path << ": " << bytes(cap) << "\n";
}

}  // namespace

size_t PortLimits::bodyCap(std::string_view path) const {
    // The match is exact and the first entry wins, so a path must come in the form the table uses,
    // without a leading '/' or a query; any other form gets the default cap.
    for (const auto& [known, cap] : bodyCaps)
        if (known == path) return cap;
    return defaultBodyCap;
}

PortLimits ServerLimits::apiDefaults() {
    PortLimits api;
    api.headCap = 64 * 1024;
    // The app's forms of ids and short fields hold a few hundred bytes; the paths whose forms carry
    // what a person wrote, at no length the app bounds, more. Media go to the upload port.
    api.defaultBodyCap = kFormBodyCap;
    for (const char* written : {"topic/edit.json", "topic/video.json", "act/join.json", "act/addReply.json", "reply/add.json",
                                "append/advise.json", "feedback/ceo.json", "order/appraise.json", "exchange/apply.json",
                                "user/edit.json"})
        api.bodyCaps.emplace_back(written, kWrittenBodyCap);
    return api;
}

PortLimits ServerLimits::uploadDefaults() {
    PortLimits uploads;
    uploads.headCap = 16 * 1024;
    // The resume query and the end notice.
    uploads.defaultBodyCap = 64 * 1024;
    // The largest file goes to a part file, never to memory.
    uploads.bodyCaps.emplace_back(kUploadPath, static_cast<size_t>(StoreLimits{}.maxFileBytes));
    // The upload service works out where a body ends from its Content-Length, so the length has to
    // be known from the head.
    uploads.takesChunked = false;
    return uploads;
}

size_t ServerLimits::fairShareFloor() const {
    // Starts from the default cap, so an empty bodyCaps still gives a usable floor. With the API
    // defaults: 64 KiB of head and 256 KiB of written body make 320 KiB.
    size_t body = api.defaultBodyCap;
    for (const auto& [path, cap] : api.bodyCaps) body = std::max(body, cap);
    return api.headCap + body;
}

size_t ServerLimits::clientShare(size_t budget) const {
    // The inner max keeps a divisor of 0 from dividing by zero. With the defaults a budget of 672
    // gives 84, while a budget of 16 gives 2 and is raised to the floor of 4.
    return std::max(clientShareFloor, budget / std::max<size_t>(1, clientShareDivisor));
}

ServerLimits ServerLimits::resolved(size_t files) const {
    // The upload path's cap was filled from a default StoreLimits, so a changed store.maxFileBytes
    // reaches it only through the loop below. A negative size becomes 0 there, since the cast
    // would turn it into a huge cap.
    ServerLimits limits = *this;
    const size_t kept = std::max<size_t>(64, files / 8);
    // For 1024 files: 128 kept, 896 usable, 112 upload connections and 896 - 224 = 672 for the
    // API. When the reserve would take everything, half is used instead: 64 files leave 32 usable,
    // 4 uploads and 24 for the API. The lower bounds of 1 matter because a budget of 0 would read
    // as not set.
    const size_t usable = files > kept ? files - kept : std::max<size_t>(1, files / 2);
    const size_t uploads = std::max<size_t>(1, usable / 8);
    // The upload's body is the file: at most the largest the store takes.
    for (auto& [path, cap] : limits.uploads.bodyCaps)
        if (path == kUploadPath) cap = static_cast<size_t>(std::max<int64_t>(0, limits.store.maxFileBytes));
    if (limits.uploads.connections == 0) limits.uploads.connections = uploads;
    if (limits.api.connections == 0) limits.api.connections = usable > 2 * uploads ? usable - 2 * uploads : 1;
    return limits;
}

size_t ServerLimits::fileLimit() {
    rlimit files{};
    // A failed query counts as no limit, like RLIM_INFINITY; resolved() takes SIZE_MAX without
    // overflow, since it only divides and subtracts from it.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<size_t>(files.rlim_cur);
}

std::string ServerLimits::describe() const {
    std::ostringstream out;
    out << "head deadline: " << duration(headDeadline) << " from the accept or the previous answer\n";
    out << "body deadline: " << duration(bodyDeadline) << " from the head, 1 s more for each " << bytes(minBodyBytesPerSecond)
        << " arrived\n";
    out << "a head's fields: " << headFields << " at most\n";
    out << "send deadline: " << duration(sendDeadline) << " without a byte of the answer taken\n";
    out << "held for clients: " << bytes(clientMemory)
        << " (heads, bodies, answers not yet taken, uploads waiting to be written, the request log), each byte charged to its "
           "client; past it, the client furthest over its share gives way first\n";
    out << "a client's share of it: " << bytes(clientMemory) << " over the clients holding some, " << bytes(fairShareFloor())
        << " at least\n";
    // A log that keeps everything has SIZE_MAX in each field, which would print as meaningless
    // numbers.
    if (requestLog.keepsAll()) {
        out << "request log: every request, whole\n";
    } else {
        out << "request log: the latest " << requestLog.entries << " requests, " << bytes(requestLog.bytes) << " at most; fields cut at "
            << bytes(requestLog.fieldBytes) << ", " << requestLog.fields << " parameters, headers and parts of each\n";
    }
    out << "a client's share: 1/" << clientShareDivisor << " of a port's connections (" << clientShareFloor
        << " at least); past it, its connections give way first\n";
    out << "after an answer from the head: read for " << duration(linger) << ", " << bytes(lingerBytes) << " at most\n";
    out << "read from one client in a turn: " << bytes(readBytesPerTurn)
        << "; connections accepted on a port in a turn: " << acceptsPerTurn << "\n";
    out << "answering threads: " << answeringThreads << "; requests per connection: " << requestsPerConnection << "\n";
    describePort(out, "API", api);
    describePort(out, "upload", uploads);
    out << "uploads:\n";
    // The store's sizes are signed and bytes() takes size_t, hence the casts here and below; a
    // negative size would print as a huge one.
    out << "  largest file: " << bytes(static_cast<size_t>(store.maxFileBytes)) << "\n";
    out << "  a user's files, whole and in progress: " << bytes(static_cast<size_t>(store.bytesPerUser)) << " and "
        << store.filesPerUser << " files, " << store.partsPerUser << " uploads in progress at most\n";
    out << "  a new account (less than a month old): " << bytes(static_cast<size_t>(store.newUserBytes)) << " and "
        << store.newUserFiles << " files each, 1/" << store.newUsersShareDivisor
        << " of the store for all of them together (twice that for blocks within their fair share)\n";
    out << "  the accounts made from one address block: " << bytes(static_cast<size_t>(store.blockBytes)) << " and "
        << store.blockFiles << " files together\n";
    // The counts are printed as they are with a fixed "h", which holds while both fields are
    // std::chrono::hours; a finer unit would need a conversion here.
    out << "  an upload idle for " << store.partIdleTime.count() << " h is dropped; a file nothing names, "
        << store.unusedFileTime.count() << " h after its upload\n";
    out << "  waiting to be written: " << bytes(store.writeQueueBytes) << ", " << bytes(store.uploadQueueBytes)
        << " of one upload\n";
    out << "  the store: " << bytes(static_cast<size_t>(store.storeBytes)) << " and " << store.storeFiles << " files at most, "
        << bytes(static_cast<size_t>(store.freeDiskFloor)) << " of its disk kept free\n";
    return out.str();
}

}  // namespace demo
