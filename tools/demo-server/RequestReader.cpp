#include "RequestReader.h"

#include <algorithm>
#include <cctype>

#include "HeadFields.h"
#include "Request.h"

namespace demo {

namespace {

constexpr std::string_view kHeadEndMark = "\r\n\r\n";

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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
    if (phase_ != Phase::Head && pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
        scanned_ = 0;
    }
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
    buffer_.erase(0, pos_);
    pos_ = 0;
    scanned_ = 0;
    phase_ = Phase::Head;
    start_ = now;
    head_ = RequestHead{};
    status_ = 0;
    continueAsked_ = chunked_ = false;
    announced_ = cap_ = arrived_ = chunkLeft_ = 0;
    chunk_ = Chunk::Size;
    std::string().swap(body_);
}

std::string RequestReader::takeBody() {
    std::string taken;
    taken.swap(body_);
    return taken;
}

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

RequestReader::Verdict RequestReader::readHead(TimePoint now) {
    // Blank lines before a request line are passed over.
    while (buffer_.size() - pos_ >= 2 && buffer_.compare(pos_, 2, "\r\n") == 0) pos_ += 2;
    const size_t from = std::max(pos_, scanned_ >= 3 ? scanned_ - 3 : 0);
    const size_t end = buffer_.find(kHeadEndMark, from);
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        return buffer_.size() - pos_ >= port_.headCap ? dropped() : Verdict::Waiting;
    }
    const size_t headEnd = end + kHeadEndMark.size();
    if (headEnd - pos_ > port_.headCap) return dropped();
    if (!parseHead(std::string_view(buffer_).substr(pos_, headEnd - pos_))) return refused(400);
    pos_ = headEnd;
    headAt_ = now;
    if (const int status = bodyRule()) return refused(status);
    phase_ = chunked_ || announced_ > 0 ? Phase::Body : Phase::Whole;
    continueAsked_ = phase_ == Phase::Body && sameIgnoringCase(trimmed(head_.field("expect")), "100-continue");
    return Verdict::HeadWhole;
}

bool RequestReader::parseHead(std::string_view text) {
    head_.text = std::string(text);
    const size_t lineEnd = text.find("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return false;
    head_.method = std::string(line.substr(0, sp1));
    head_.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    head_.version = std::string(line.substr(sp2 + 1));
    if (!isToken(head_.method) || head_.version.rfind("HTTP/1.", 0) != 0 || head_.target.empty() || head_.target[0] != '/' ||
        head_.target.find(' ') != std::string::npos)
        return false;
    const size_t query = head_.target.find('?');
    head_.path = decodePath(std::string_view(head_.target).substr(1, query == std::string::npos ? std::string::npos : query - 1));
    for (size_t at = lineEnd + 2; at + 2 < text.size();) {
        const size_t next = text.find("\r\n", at);
        const std::string_view fieldLine = text.substr(at, next - at);
        at = next + 2;
        if (fieldLine.front() == ' ' || fieldLine.front() == '\t') {
            // A line folded onto the field before it.
            if (head_.fields.empty()) return false;
            head_.fields.back().second += " " + std::string(trimmed(fieldLine));
            continue;
        }
        const size_t colon = fieldLine.find(':');
        if (colon == std::string_view::npos || !isToken(fieldLine.substr(0, colon))) return false;
        head_.fields.emplace_back(lowerCase(std::string(fieldLine.substr(0, colon))), std::string(trimmed(fieldLine.substr(colon + 1))));
    }
    return true;
}

int RequestReader::bodyRule() {
    cap_ = port_.bodyCap(head_.path);
    const std::string codings = head_.field("transfer-encoding");
    const std::string length = head_.field("content-length");
    const std::string encoding = head_.field("content-encoding");
    // A compressed body would hold more than its cap once inflated; nothing here inflates it.
    const bool compressed = !encoding.empty() && !sameIgnoringCase(trimmed(encoding), "identity");
    const bool bodyMethod = head_.method == "POST" || head_.method == "PUT" || head_.method == "PATCH";
    if (!codings.empty()) {
        if (!sameIgnoringCase(trimmed(codings), "chunked")) return 501;
        if (!port_.takesChunked) return 411;
        if (compressed) return 415;
        chunked_ = true;
        return 0;
    }
    if (!length.empty()) {
        const auto announced = contentLength(length);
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
            const size_t lineEnd = buffer_.find("\r\n", pos_);
            if (lineEnd == std::string::npos || lineEnd - pos_ > limits_.chunkLineCap) {
                if (available > limits_.chunkLineCap) return refused(400);
                return arrived_ + available > cap_ ? refused(413) : Verdict::Waiting;
            }
            std::string_view sizeText(buffer_.data() + pos_, lineEnd - pos_);
            sizeText = trimmed(sizeText.substr(0, sizeText.find(';')));
            if (sizeText.empty() || sizeText.size() > 15 ||
                !std::all_of(sizeText.begin(), sizeText.end(), [](char c) { return hexDigit(c) >= 0; }))
                return refused(400);
            uint64_t size = 0;
            for (char c : sizeText) size = size * 16 + static_cast<uint64_t>(hexDigit(c));
            arrived_ += lineEnd + 2 - pos_;
            pos_ = lineEnd + 2;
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
            // The trailer's fields, each a line, end with a blank line.
            const size_t lineEnd = buffer_.find("\r\n", pos_);
            if (lineEnd == std::string::npos) return arrived_ + available > cap_ ? refused(413) : Verdict::Waiting;
            if (arrived_ + (lineEnd + 2 - pos_) > cap_) return refused(413);
            const bool blank = lineEnd == pos_;
            arrived_ += lineEnd + 2 - pos_;
            pos_ = lineEnd + 2;
            if (blank) {
                phase_ = Phase::Whole;
                return Verdict::Whole;
            }
            break;
        }
        }
    }
}

}  // namespace demo
