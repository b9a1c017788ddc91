/*
 * Keeps received requests in a queue bounded by count and bytes, for threads that add and threads
 * that read. A new request is trimmed, counted, charged to its client and queued, and then the
 * oldest ones are let go; a later change by number trims or bounds the request and counts it
 * again. bytes_ stays the sum of the entries' own counts, and first_ ties request numbers to queue
 * positions. The methods named Locked rely on their caller holding mutex_.
 */
#include "RequestLog.h"

#include <algorithm>

#include "Ledger.h"
#include "ScriptBook.h"

namespace demo {

namespace {

// What a field of a map (a parameter, a header) holds besides its key and value: its node.
constexpr size_t kFieldBytes = sizeof(std::pair<const std::string, std::string>) + 32;

size_t stringBytes(const std::string& text) { return text.size(); }

// The text cut at `most` bytes, its room given back.
void cut(std::string& text, size_t most) {
    if (text.size() <= most) return;
    text.resize(most);
    text.shrink_to_fit();
}

// The first `most` fields of the map, each key and value cut at `bytes`.
template <class Map>
void cutFields(Map& map, size_t most, size_t bytes) {
    // Keys inside a map are const, so the cut ones go into a new map. "First" means in key order
    // here, not in order of arrival.
    Map kept;
    for (const auto& [key, value] : map) {
        if (kept.size() >= most) break;
        std::string k = key, v = value;
        cut(k, bytes);
        cut(v, bytes);
        kept.emplace(std::move(k), std::move(v));
    }
    map.swap(kept);
}

}  // namespace

// Counts text lengths, not capacities: a query of tid=5 adds kFieldBytes + 3 + 1.
size_t RequestLog::footprint(const Request& r) {
    size_t bytes = sizeof(Entry);
    for (const std::string* text : {&r.method, &r.path, &r.target, &r.head, &r.contentType, &r.body, &r.remoteAddress, &r.answer})
        bytes += stringBytes(*text);
    for (const Params* params : {&r.query, &r.form})
        for (const auto& [key, value] : *params) bytes += kFieldBytes + key.size() + value.size();
    for (const auto& [name, value] : r.headers) bytes += kFieldBytes + name.size() + value.size();
    for (const auto& part : r.parts)
        bytes += sizeof(FormPart) + part.name.size() + part.filename.size() + part.contentType.size() + part.content.size();
    return bytes;
}

RequestLog::RequestLog(RequestLogLimits limits) : limits_(limits) {}

RequestLog::~RequestLog() = default;

void RequestLog::keepWithin(RequestLogLimits limits, std::shared_ptr<Ledger> ledger) {
    std::lock_guard lock(mutex_);
    // The charges go before ledger_ is replaced: chargeLocked() takes a charge from the current
    // ledger only for an entry whose own charge reads zero bytes.
    for (auto& entry : entries_) entry.charge.release();
    limits_ = limits;
    // A ring takes an eighth of the clients' memory at most, whatever it is set to.
    if (ledger && !limits.keepsAll()) limits_.bytes = std::min(limits.bytes, ledger->ceiling() / 8);
    ledger_ = std::move(ledger);
    bytes_ = 0;
    for (auto& entry : entries_) {
        trimLocked(entry.request);
        entry.bytes = footprint(entry.request);
        bytes_ += entry.bytes;
        chargeLocked(entry);
    }
    shedLocked();
}

// entry.bytes must be up to date before the call, since the charge is set to that total rather
// than raised by a difference.
void RequestLog::chargeLocked(Entry& entry) const {
    if (!ledger_ || limits_.keepsAll()) return;
    // The client it is charged to stays the one it came from.
    if (entry.charge.bytes() == 0) entry.charge = ledger_->charge(entry.request.remoteAddress);
    entry.charge.set(entry.bytes);
}

// bodyBytes and contentLength are left alone, so a request whose body was cut still tells how much
// came.
void RequestLog::trimLocked(Request& r) const {
    if (limits_.keepsAll()) return;
    const size_t field = limits_.fieldBytes;
    for (std::string* text : {&r.method, &r.path, &r.target, &r.head, &r.contentType, &r.body, &r.remoteAddress, &r.answer})
        cut(*text, field);
    cutFields(r.query, limits_.fields, field);
    cutFields(r.form, limits_.fields, field);
    cutFields(r.headers, limits_.fields, field);
    if (r.parts.size() > limits_.fields) r.parts.resize(limits_.fields);
    for (auto& part : r.parts)
        for (std::string* text : {&part.name, &part.filename, &part.contentType, &part.content}) cut(*text, field);
    r.parts.shrink_to_fit();
}

void RequestLog::recountLocked(Entry& entry) {
    const size_t now = footprint(entry.request);
    // The entry must already be part of bytes_: with a total of 5000, an entry growing from 800 to
    // 1100 gives 5000 - 800 + 1100 = 5300.
    bytes_ = bytes_ - entry.bytes + now;
    entry.bytes = now;
    chargeLocked(entry);
}

void RequestLog::shedLocked() {
    // The latest request stays, however large: it is cut to the fields' bounds already.
    while (entries_.size() > 1 && (entries_.size() > limits_.entries || bytes_ > limits_.bytes)) {
        Entry& oldest = entries_.front();
        bytes_ -= oldest.bytes;
        entries_.pop_front();
        // Keeps the numbers valid as positions shift: with first_ at 7 and three entries, request
        // 9 is at index 2; after one is let go, first_ is 8 and it is at index 1.
        ++first_;
    }
    if (entries_.empty()) std::deque<Entry>().swap(entries_);
}

uint64_t RequestLog::add(Request request) {
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = first_ + entries_.size();
        ++received_;
        trimLocked(request);
        Entry entry{std::move(request), 0, {}};
        entry.bytes = footprint(entry.request);
        bytes_ += entry.bytes;
        chargeLocked(entry);
        entries_.push_back(std::move(entry));
        shedLocked();
    }
    // Notified after the lock is released, so a woken waiter need not block on mutex_ again
    // because of this thread.
    changed_.notify_all();
    return number;
}

// `change` runs with mutex_ held, so it must not call back into the log. The test against first_
// comes before the subtraction, which would wrap around for a number already let go.
void RequestLog::update(uint64_t number, const std::function<void(Request&)>& change) {
    std::lock_guard lock(mutex_);
    if (number < first_ || number - first_ >= entries_.size()) return;
    Entry& entry = entries_[static_cast<size_t>(number - first_)];
    // The client it is charged to stays the one it came from.
    const std::string client = entry.request.remoteAddress;
    change(entry.request);
    entry.request.remoteAddress = client;
    trimLocked(entry.request);
    recountLocked(entry);
    shedLocked();
}

void RequestLog::addBody(uint64_t number, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (number < first_ || number - first_ >= entries_.size()) return;
    Entry& entry = entries_[static_cast<size_t>(number - first_)];
    Request& r = entry.request;
    r.bodyBytes += static_cast<int64_t>(bytes.size());
    // With room for 4096 bytes and 4000 kept, a piece of 500 adds 96 to body but 500 to bodyBytes.
    // Once the room is full, the footprint no longer changes and no recount is needed.
    const size_t room = std::min(kKeptBody, limits_.fieldBytes);
    if (r.body.size() >= room) return;
    r.body.append(bytes.substr(0, room - r.body.size()));
    recountLocked(entry);
    shedLocked();
}

// Hands out copies, so the caller can read them after the lock is gone and while entries are let
// go.
std::vector<Request> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.request);
    return out;
}

std::vector<Request> RequestLog::forPath(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& entry : entries_)
        if (entry.request.path == key) out.push_back(entry.request);
    return out;
}

std::optional<Request> RequestLog::last(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->request.path == key) return it->request;
    return std::nullopt;
}

size_t RequestLog::count() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(received_);
}

size_t RequestLog::count(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.request.path == key; }));
}

size_t RequestLog::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    // Moves past the numbers given out, so a late update() or addBody() for a cleared request
    // finds nothing instead of changing a newer one.
    first_ += entries_.size();
    std::deque<Entry>().swap(entries_);
    bytes_ = 0;
    received_ = 0;
}

bool RequestLog::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Waits on received_, which shedding does not lower, so `n` may exceed what the ring keeps.
    // The mutex is free during the wait, which lets add() proceed.
    return changed_.wait_for(lock, timeout, [&] { return received_ >= n; });
}

}  // namespace demo
