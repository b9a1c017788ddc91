// The demo server's request reader, fed what a connection sends: whole, split at points the input
// chooses, and a byte at a time. Each way it reads the same requests and comes to the same verdict,
// and while it waits it never holds more than its caps allow.
//
// The input's first byte chooses the port (its lowest bit: the API's or the upload port's) and the
// split points (the rest of it); the bytes after it are what the connection sends. The caps are
// small, so that inputs reach them.
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "RequestReader.h"
#include "ServerLimits.h"

using zarv::fuzz::require;

namespace {

using Verdict = demo::RequestReader::Verdict;

demo::ServerLimits smallLimits() {
    demo::ServerLimits limits;
    limits.chunkLineCap = 32;
    limits.headFields = 6;
    limits.api.headCap = 256;
    limits.api.defaultBodyCap = 128;
    limits.api.bodyCaps = {{"topic/edit.json", 512}};
    limits.uploads.headCap = 192;
    limits.uploads.defaultBodyCap = 64;
    limits.uploads.bodyCaps = {{"quoxelupload/v2/upload.json", 1024}};
    return limits;
}

// What the reader made of a connection's bytes: each request, and how it ended.
struct Reading {
    std::vector<std::string> requests;
    Verdict verdict = Verdict::Waiting;
    int status = 0;
    bool operator==(const Reading&) const = default;
};

std::string describe(const demo::RequestReader& reader) {
    const demo::RequestHead& head = reader.head();
    std::string text = head.method + " " + head.target + " " + head.version + " [" + head.path + "]";
    for (const auto& [name, value] : head.fields) text += "\n" + name + ": " + value;
    text += "\ncontinue " + std::to_string(reader.continueAsked()) + " close " + std::to_string(reader.closeAfter()) + " chunked " +
            std::to_string(reader.chunked()) + " length " + std::to_string(reader.announcedLength()) + "\n" + reader.body();
    return text;
}

// Reads the pieces as the connection loop does: on after a whole head, the next request after a
// whole one. While the reader waits, what it holds is within its caps: the head cap while a head
// arrives; then the head (its text, target, path and fields: four times its cap at most, and each
// field's own room), the body's cap and a chunk's size line.
Reading read(const demo::ServerLimits& limits, const demo::PortLimits& port, const std::vector<std::string_view>& pieces) {
    const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    demo::RequestReader reader(limits, port, now);
    Reading reading;
    for (const std::string_view piece : pieces) {
        Verdict verdict = reader.read(piece, now);
        for (;;) {
            if (verdict == Verdict::HeadWhole) {
                verdict = reader.read({}, now);
            } else if (verdict == Verdict::Whole) {
                reading.requests.push_back(describe(reader));
                reader.next(now);
                verdict = reader.read({}, now);
            } else {
                break;
            }
        }
        if (verdict == Verdict::Waiting && !reader.headWhole())
            require(reader.held() <= port.headCap, "a head arriving is held within the head cap");
        if (verdict == Verdict::Waiting && reader.headWhole())
            require(reader.held() <= 4 * port.headCap + limits.headFields * sizeof(std::pair<std::string, std::string>) +
                                          port.bodyCap(reader.head().path) + limits.chunkLineCap + 2,
                    "a body arriving is held within its caps");
        if (verdict != Verdict::Waiting) {
            reading.verdict = verdict;
            reading.status = reader.status();
            return reading;
        }
    }
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const demo::ServerLimits limits = smallLimits();
    const demo::PortLimits& port = data[0] & 1 ? limits.uploads : limits.api;
    const std::string_view bytes = zarv::fuzz::text(data + 1, size - 1);

    const Reading whole = read(limits, port, {bytes});

    std::minstd_rand random(data[0] >> 1);
    std::vector<std::string_view> pieces;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = std::min<size_t>(bytes.size() - at, random() % 48);
        pieces.push_back(bytes.substr(at, length));
        at += length;
    }
    require(read(limits, port, pieces) == whole, "the bytes split at random points read as they do whole");

    if (bytes.size() <= 4096) {
        std::vector<std::string_view> single;
        for (size_t at = 0; at < bytes.size(); ++at) single.push_back(bytes.substr(at, 1));
        require(read(limits, port, single) == whole, "the bytes one at a time read as they do whole");
    }
    return 0;
}
