#include "RequestReader.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "HeadFields.h"

namespace demo {

namespace {

constexpr std::string_view kHeadEndMark = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What a field value may not hold: it would end the line or the string for whoever reads it next.
bool holdsLineBreakOrNul(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// A request target's bytes: visible ASCII, or bytes past it; no space, no control, no fragment.
bool isTargetText(std::string_view target) {
    return std::all_of(target.begin(), target.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f && c != '#';
    });
}

// A URI's unreserved characters and sub-delimiters: what a host's name is made of, besides
// percent escapes.
bool isHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// A Host field's value: empty, or a host (a name, an IPv4 address, or an address in brackets)
// and a port at most.
bool isHostValue(std::string_view value) {
    std::string_view host = value;
    if (!value.empty() && value.front() == '[') {
        const size_t close = value.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        const std::string_view inside = value.substr(1, close - 1);
        if (!std::all_of(inside.begin(), inside.end(), [](char c) { return isHostNameChar(c) || c == ':'; })) return false;
        host = {};
        value.remove_prefix(close + 1);
        if (!value.empty() && value.front() != ':') return false;
    } else {
        const size_t colon = value.find(':');
        host = value.substr(0, colon);
        value = colon == std::string_view::npos ? std::string_view() : value.substr(colon);
    }
    for (size_t i = 0; i < host.size(); ++i) {
        if (host[i] == '%') {
            if (i + 2 >= host.size() || hexDigit(host[i + 1]) < 0 || hexDigit(host[i + 2]) < 0) return false;
            i += 2;
        } else if (!isHostNameChar(host[i])) {
            return false;
        }
    }
    // The port: ':' and digits.
    return value.empty() || std::all_of(value.begin() + 1, value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A list's items ("a, b,,c"), trimmed, empty ones passed over.
std::vector<std::string_view> listItems(std::string_view list) {
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (const std::string_view item = trimmed(list.substr(0, comma)); !item.empty()) items.push_back(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

// A chunk's extensions after its size: each ";" name ["=" (token or quoted string)], with spaces
// or tabs around ";" and "=".
bool isChunkExtensions(std::string_view text) {
    size_t at = 0;
    auto spaces = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    auto token = [&] {
        const size_t from = at;
        while (at < text.size() && isTokenChar(text[at])) ++at;
        return at > from;
    };
    auto quoted = [&] {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c == '\\') {
                if (++at >= text.size()) return false;
                const auto escaped = static_cast<unsigned char>(text[at]);
                if ((escaped < 0x20 && escaped != '\t') || escaped == 0x7f) return false;
            } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
                return false;
            }
        }
        return false;
    };
    for (;;) {
        if (at == text.size()) return true;
        spaces();
        if (at == text.size() || text[at] != ';') return false;
        ++at;
        spaces();
        if (!token()) return false;
        const size_t afterName = at;
        spaces();
        if (at < text.size() && text[at] == '=') {
            ++at;
            spaces();
            if (!token() && !quoted()) return false;
        } else {
            at = afterName;
        }
    }
}

// A field line of a head or a trailer: a token, a colon right after it, a value without line
// breaks or NUL; its name in lower case and its value trimmed, else nothing.
std::optional<std::pair<std::string, std::string>> fieldOf(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return std::nullopt;
    const std::string_view value = line.substr(colon + 1);
    if (holdsLineBreakOrNul(value)) return std::nullopt;
    return std::make_pair(lowerCase(std::string(line.substr(0, colon))), std::string(trimmed(value)));
}

// A path's percent escapes decoded ('+' stays: it is a query's space, not a path's).
std::string decodePath(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string RequestHead::field(std::string_view name) const {
    std::string joined;
    for (const auto& [key, value] : fields)
        if (key == name) joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

bool RequestHead::has(std::string_view name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

RequestReader::RequestReader(const ServerLimits& limits, const PortLimits& port, TimePoint start)
    : limits_(limits), port_(port), start_(start) {}

RequestReader::Verdict RequestReader::read(std::string_view bytes, TimePoint now) {
    if (phase_ == Phase::Refused) return Verdict::Refuse;
    if (phase_ == Phase::Dropped) return Verdict::Drop;
    buffer_.append(bytes);
    if (now >= deadline() && phase_ != Phase::Whole) return dropped();
    Verdict verdict = Verdict::Waiting;
    if (phase_ == Phase::Head) {
        verdict = readHead(now);
        if (verdict == Verdict::HeadWhole) return verdict;
    }
    if (phase_ == Phase::Body) verdict = chunked_ ? readChunks() : readBody();
    else if (phase_ == Phase::Whole) verdict = Verdict::Whole;
    // What the body took is no longer kept twice.
    if (phase_ != Phase::Head && pos_ > 0) letGo();
    return verdict;
}

RequestReader::Verdict RequestReader::at(TimePoint now) {
    switch (phase_) {
    case Phase::Head:
    case Phase::Body: return now >= deadline() ? dropped() : Verdict::Waiting;
    case Phase::Whole: return Verdict::Whole;
    case Phase::Refused: return Verdict::Refuse;
    case Phase::Dropped: return Verdict::Drop;
    }
    return Verdict::Waiting;
}

RequestReader::TimePoint RequestReader::deadline() const {
    if (phase_ == Phase::Head) return start_ + limits_.headDeadline;
    const auto earned = std::chrono::milliseconds(arrived_ * 1000 / std::max<size_t>(1, limits_.minBodyBytesPerSecond));
    return headAt_ + limits_.bodyDeadline + earned;
}

void RequestReader::postpone(std::chrono::steady_clock::duration by) {
    start_ += by;
    headAt_ += by;
}

void RequestReader::refuse(int status) { refused(status); }

void RequestReader::next(TimePoint now) {
    letGo();
    passed_ = 0;
    phase_ = Phase::Head;
    start_ = now;
    head_ = RequestHead{};
    headBytes_ = 0;
    status_ = 0;
    http10_ = continueAsked_ = closeAfter_ = chunked_ = false;
    announced_ = cap_ = arrived_ = chunkLeft_ = 0;
    chunk_ = Chunk::Size;
    std::string().swap(body_);
}

std::string RequestReader::takeBody() {
    std::string taken;
    taken.swap(body_);
    return taken;
}

size_t RequestReader::held() const { return buffer_.size() + headBytes_ + body_.size(); }

void RequestReader::release() {
    if (phase_ == Phase::Head) return;
    std::string().swap(body_);
    if (buffer_.empty()) std::string().swap(buffer_);
}

RequestReader::Verdict RequestReader::refused(int status) {
    phase_ = Phase::Refused;
    status_ = status;
    std::string().swap(buffer_);
    std::string().swap(body_);
    pos_ = 0;
    return Verdict::Refuse;
}

RequestReader::Verdict RequestReader::dropped() {
    phase_ = Phase::Dropped;
    std::string().swap(buffer_);
    std::string().swap(body_);
    pos_ = 0;
    return Verdict::Drop;
}

void RequestReader::letGo() {
    buffer_.erase(0, pos_);
    pos_ = scanned_ = 0;
    // The room of what was let go goes back too, but for a little.
    if (buffer_.capacity() > 2 * buffer_.size() + 4096) std::string(buffer_).swap(buffer_);
}

RequestReader::Line RequestReader::lineAt(size_t from) const {
    const size_t end = buffer_.find(kLineEnd, from);
    if (end != std::string::npos) return {end + kLineEnd.size() - from, true};
    const size_t have = buffer_.size() - from;
    return {have + (have > 0 && buffer_.back() == '\r' ? 1 : 2), false};
}

RequestReader::Verdict RequestReader::readHead(TimePoint now) {
    // Blank lines before a request line are passed over, let go of, and counted against the cap.
    const size_t before = pos_;
    while (buffer_.size() - pos_ >= 2 && buffer_.compare(pos_, 2, kLineEnd) == 0) pos_ += 2;
    if (pos_ > before) {
        passed_ += pos_ - before;
        letGo();
    }
    const size_t room = port_.headCap > passed_ ? port_.headCap - passed_ : 0;
    const size_t from = std::max(pos_, scanned_ >= 3 ? scanned_ - 3 : 0);
    const size_t end = buffer_.find(kHeadEndMark, from);
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        return buffer_.size() - pos_ >= room ? pastHeadCap() : Verdict::Waiting;
    }
    const size_t headEnd = end + kHeadEndMark.size();
    if (headEnd - pos_ > room) return pastHeadCap();
    if (const int status = parseHead(std::string_view(buffer_).substr(pos_, headEnd - pos_))) return refused(status);
    pos_ = headEnd;
    letGo();
    // The head's text and its fields, kept (instead of its bytes) while the request is served.
    headBytes_ = head_.text.size() + head_.target.size() + head_.path.size();
    for (const auto& [name, value] : head_.fields) headBytes_ += sizeof(head_.fields.front()) + name.size() + value.size();
    headAt_ = now;
    if (const int status = bodyRule()) return refused(status);
    phase_ = chunked_ || announced_ > 0 ? Phase::Body : Phase::Whole;
    continueAsked_ = phase_ == Phase::Body && !http10_ && sameIgnoringCase(trimmed(head_.field("expect")), "100-continue");
    return Verdict::HeadWhole;
}

RequestReader::Verdict RequestReader::pastHeadCap() {
    // Of the bytes up to the cap: a request line begun (a method and a space) and not ended.
    const size_t room = port_.headCap > passed_ ? port_.headCap - passed_ : 0;
    const std::string_view seen = std::string_view(buffer_).substr(pos_, room);
    const size_t space = seen.find(' ');
    if (space != std::string_view::npos && isToken(seen.substr(0, space)) && seen.find(kLineEnd) == std::string_view::npos)
        return refused(414);
    return dropped();
}

int RequestReader::parseRequestLine(std::string_view line) {
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return 400;
    head_.method = std::string(line.substr(0, sp1));
    head_.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    head_.version = std::string(line.substr(sp2 + 1));
    const std::string& v = head_.version;
    if (!isToken(head_.method) || head_.target.empty() || !isTargetText(head_.target)) return 400;
    if (v.size() != 8 || v.compare(0, 5, "HTTP/") != 0 || !std::isdigit(static_cast<unsigned char>(v[5])) || v[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(v[7])))
        return 400;
    if (v[5] != '1') return 505;
    http10_ = v[7] == '0';
    // Methods are case-sensitive: "get" is no GET, but a method the server does not know.
    static constexpr std::string_view kMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH", "TRACE"};
    if (std::find(std::begin(kMethods), std::end(kMethods), head_.method) == std::end(kMethods)) return 501;
    // The target's path: after its scheme and authority in an absolute URL.
    std::string_view target = head_.target;
    if (target == "*") {
        if (head_.method != "OPTIONS") return 400;
        target = "/";
    } else if (target.front() != '/') {
        const size_t scheme = target.find("://");
        if (scheme == std::string_view::npos || (!sameIgnoringCase(target.substr(0, scheme), "http") &&
                                                 !sameIgnoringCase(target.substr(0, scheme), "https")))
            return 400;
        const std::string_view rest = target.substr(scheme + 3);
        const size_t pathAt = rest.find_first_of("/?");
        if (!isHostValue(rest.substr(0, pathAt)) || rest.substr(0, pathAt).empty()) return 400;
        target = pathAt == std::string_view::npos ? std::string_view("/") : rest.substr(pathAt);
        if (target.front() == '?') return 400;
    }
    const size_t query = target.find('?');
    head_.path = decodePath(target.substr(1, query == std::string_view::npos ? std::string_view::npos : query - 1));
    return 0;
}

int RequestReader::parseHead(std::string_view text) {
    head_.text = std::string(text);
    const size_t lineEnd = text.find(kLineEnd);
    const std::string_view line = text.substr(0, lineEnd);
    if (holdsLineBreakOrNul(line)) return 400;
    if (const int status = parseRequestLine(line)) return status;
    for (size_t at = lineEnd + 2; at + 2 < text.size();) {
        const size_t next = text.find(kLineEnd, at);
        const std::string_view fieldLine = text.substr(at, next - at);
        at = next + 2;
        if (fieldLine.front() == ' ' || fieldLine.front() == '\t') {
            // A line folded onto the field before it (none before it: whitespace after the
            // request line).
            if (head_.fields.empty() || holdsLineBreakOrNul(fieldLine)) return 400;
            // A field that frames the body is read one way only.
            const std::string& name = head_.fields.back().first;
            if (name == "content-length" || name == "transfer-encoding") return 400;
            head_.fields.back().second += " " + std::string(trimmed(fieldLine));
            continue;
        }
        auto field = fieldOf(fieldLine);
        if (!field) return 400;
        if (head_.fields.size() >= limits_.headFields) return 431;
        head_.fields.push_back(std::move(*field));
    }
    const auto hosts = std::count_if(head_.fields.begin(), head_.fields.end(), [](const auto& f) { return f.first == "host"; });
    if (hosts > 1 || (hosts == 0 && !http10_) || (hosts == 1 && !isHostValue(head_.field("host")))) return 400;
    return 0;
}

int RequestReader::bodyRule() {
    cap_ = port_.bodyCap(head_.path);
    const std::string encoding = head_.field("content-encoding");
    // A compressed body would hold more than its cap once inflated; nothing here inflates it.
    const bool compressed = !encoding.empty() && !sameIgnoringCase(trimmed(encoding), "identity");
    const bool bodyMethod = head_.method == "POST" || head_.method == "PUT" || head_.method == "PATCH";
    const std::string connection = head_.field("connection");
    for (const std::string_view option : listItems(connection))
        if (sameIgnoringCase(option, "close")) closeAfter_ = true;
    // Keep-alive is HTTP/1.1's.
    if (http10_) closeAfter_ = true;
    if (head_.has("transfer-encoding")) {
        // Only chunked, last, tells where the body ends.
        const std::string field = head_.field("transfer-encoding");
        const auto codings = listItems(field);
        if (http10_ || codings.empty() || !sameIgnoringCase(codings.back(), "chunked")) return 400;
        if (codings.size() > 1) return 501;
        if (!port_.takesChunked) return 411;
        if (compressed) return 415;
        chunked_ = true;
        // Framed twice: the length is passed over, and what follows the body is not trusted.
        if (head_.has("content-length")) closeAfter_ = true;
        return 0;
    }
    if (head_.has("content-length")) {
        const auto announced = contentLength(head_.field("content-length"));
        if (!announced) return 400;
        if (*announced > cap_) return 413;
        if (compressed && *announced > 0) return 415;
        announced_ = *announced;
        return 0;
    }
    // Any other method has no body without a length.
    return bodyMethod ? 411 : 0;
}

RequestReader::Verdict RequestReader::readBody() {
    const uint64_t left = announced_ - arrived_;
    const size_t take = static_cast<size_t>(std::min<uint64_t>(left, buffer_.size() - pos_));
    if (body_.empty() && take > 0 && announced_ <= (uint64_t{1} << 20)) body_.reserve(static_cast<size_t>(announced_));
    body_.append(buffer_, pos_, take);
    pos_ += take;
    arrived_ += take;
    if (arrived_ < announced_) return Verdict::Waiting;
    phase_ = Phase::Whole;
    return Verdict::Whole;
}

RequestReader::Verdict RequestReader::readChunks() {
    for (;;) {
        const size_t available = buffer_.size() - pos_;
        switch (chunk_) {
        case Chunk::Size: {
            // A size line refused for its length is refused as it grows past the first of its two
            // bounds, whether it has ended or not: the same bytes get the same answer however
            // they are split.
            const Line line = lineAt(pos_);
            const uint64_t bodyRoom = cap_ - std::min(cap_, arrived_);
            const uint64_t lineRoom = limits_.chunkLineCap + kLineEnd.size();
            if (line.bytes > std::min(bodyRoom, lineRoom)) return refused(bodyRoom < lineRoom ? 413 : 400);
            if (!line.whole) return Verdict::Waiting;
            const std::string_view text(buffer_.data() + pos_, line.bytes - kLineEnd.size());
            const size_t digits = std::find_if(text.begin(), text.end(), [](char c) { return hexDigit(c) < 0; }) - text.begin();
            if (digits == 0 || digits > 15 || !isChunkExtensions(text.substr(digits))) return refused(400);
            uint64_t size = 0;
            for (char c : text.substr(0, digits)) size = size * 16 + static_cast<uint64_t>(hexDigit(c));
            arrived_ += line.bytes;
            pos_ += line.bytes;
            if (size == 0) {
                chunk_ = Chunk::Trailer;
            } else {
                if (arrived_ + size + 2 > cap_) return refused(413);
                chunkLeft_ = size;
                chunk_ = Chunk::Data;
            }
            break;
        }
        case Chunk::Data: {
            const size_t take = static_cast<size_t>(std::min<uint64_t>(chunkLeft_, available));
            body_.append(buffer_, pos_, take);
            pos_ += take;
            arrived_ += take;
            chunkLeft_ -= take;
            if (chunkLeft_ > 0) return Verdict::Waiting;
            chunk_ = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd:
            if (available >= 1 && buffer_[pos_] != '\r') return refused(400);
            if (available < 2) return Verdict::Waiting;
            if (buffer_[pos_ + 1] != '\n') return refused(400);
            pos_ += 2;
            arrived_ += 2;
            chunk_ = Chunk::Size;
            break;
        case Chunk::Trailer: {
            // The trailer's fields, each a line, end with a blank line; they are read and passed
            // over.
            const Line line = lineAt(pos_);
            if (arrived_ + line.bytes > cap_) return refused(413);
            if (!line.whole) return Verdict::Waiting;
            const std::string_view text(buffer_.data() + pos_, line.bytes - kLineEnd.size());
            if (!text.empty() && !fieldOf(text)) return refused(400);
            arrived_ += line.bytes;
            pos_ += line.bytes;
            if (text.empty()) {
                phase_ = Phase::Whole;
                return Verdict::Whole;
            }
            break;
        }
        }
    }
}

}  // namespace demo
