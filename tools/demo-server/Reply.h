#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileBody.h"

namespace demo {

// What the demo server answers to one request. Build one with the factories below.
struct Reply {
    enum class Kind {
        Answer,    // send httpStatus, headers and body
        FromData,  // answer from the data folder as if nothing were scripted
        Close,     // close the connection without sending a byte
    };

    Kind kind = Kind::Answer;
    int httpStatus = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    // Instead of body, for a reply that answers every request of its path (DemoServer::reply):
    // the bytes kept once and shared by the copies handed out for each request (the server counts
    // them once, in shares among the answers sending them).
    std::shared_ptr<const std::string> sharedBody;
    // Instead of either, a file sent from disk as its client takes it, never read whole into
    // memory (a data file sent as it stands, an upload: fromFile()).
    std::optional<FileBody> file;
    // The bytes that go out, when in memory: sharedBody when it is set, else body.
    const std::string& bodyBytes() const { return sharedBody ? *sharedBody : body; }
    size_t bodySize() const { return file ? static_cast<size_t>(file->size) : bodyBytes().size(); }
    std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
    std::chrono::milliseconds delay{0};  // the answer goes out this late (on the loop's timer, no thread held)

    // How the body goes out once the answer has begun (its whole length is announced in every case).
    struct Pacing {
        uint64_t dripBytesPerSecond = 0;         // 0: at once; else about that many bytes a second
        // With a drip: the first burstBytes go at once, then nothing for lull, then the drip. A
        // shot a moment after the request then finds the burst and no more, however fast the
        // machine or the network.
        uint64_t burstBytes = 0;
        std::chrono::milliseconds lull{0};
        std::optional<uint64_t> pauseAfterBytes;  // stops there until DemoServer::release(path)
        std::optional<uint64_t> cutAfterBytes;    // the connection is dropped there
        bool any() const { return dripBytesPerSecond > 0 || pauseAfterBytes || cutAfterBytes; }
    };
    Pacing pacing;

    // The app's envelope {"status", "message", "attachment"} in an HTTP 200 reply.
    static Reply envelope(int status, const std::string& message, const nlohmann::json& attachment);
    static Reply envelope(int status, const std::string& message);  // attachment null
    // The same with the attachment given as JSON text; throws std::invalid_argument when it
    // is not JSON.
    static Reply envelopeText(int status, const std::string& message,
                              const std::string& attachmentJson);
    // Any JSON value as the whole body.
    static Reply json(const nlohmann::json& body, int httpStatus = 200);
    // Bytes as they stand (invalid JSON, a picture, an empty body, ...).
    static Reply raw(std::string bytes, std::string contentType = "application/octet-stream",
                     int httpStatus = 200);
    // The file as it is now, sent from disk as the client takes it.
    static Reply fromFile(FileBody file, std::string contentType = "application/octet-stream", int httpStatus = 200);
    // An HTTP error status such as 500, with an optional body.
    static Reply httpError(int httpStatus, std::string body = {},
                           std::string contentType = "text/plain; charset=utf-8");
    // Drop the connection without an answer.
    static Reply closeConnection();
    // Answer from the data folder (for a handler that only wants to look at the request).
    static Reply fromData();

    // A copy of this reply that is sent `d` after the request (by the loop's clock; no thread waits).
    Reply delayed(std::chrono::milliseconds d) const;
    // A copy with one more response header.
    Reply withHeader(std::string name, std::string value) const;
    // Whether the reply names its body's version (an ETag or a Last-Modified header).
    bool namesVersion() const;
    // The tag of a body's version, "\"<length>-<hash of the bytes>\"": a client that asks for the
    // body in parts checks with it that the parts are of one version.
    static std::string versionTag(std::string_view bytes);
    // Copies whose body drips out at about bytesPerSecond, stops after `bytes` of it until the
    // path is released, or is cut off after `bytes` of it (the connection dropped mid-body). On a
    // fromData() reply they pace the data folder's file.
    Reply dripped(uint64_t bytesPerSecond) const;
    Reply pausedAfter(uint64_t bytes) const;
    Reply cutAfter(uint64_t bytes) const;
};

}  // namespace demo
