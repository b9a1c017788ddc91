#pragma once

// Internal to platform/net: the libcurl transfer engine behind HttpClient. One worker thread per
// engine drives a curl multi handle; finished transfers post their completion to the run loop
// they were started from.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/AwaitedWork.h"
#include "foundation/RunLoop.h"
#include "net/DataGate.h"
#include "net/HttpResponse.h"

namespace net {

// Body bytes on their way from the worker to the loop: the worker appends what arrives and posts
// one drain while none is pending, so a burst of small pieces costs one turn of the loop.
struct DataRelay {
    std::mutex mutex;
    std::string pending;
    bool posted = false;
    std::optional<uint64_t> expectedLength;
};

struct CurlTransfer {
    uint64_t id = 0;
    // The request as the client made it; a redirect never changes these.
    std::string method;
    std::string url;
    std::string body;                       // sent for methods that carry one
    std::vector<std::string> headerLines;   // "Name: value" (or "Name;" for an empty value)
    // The most a reply may bring, counted after decompression (for a download: the file's size).
    uint64_t maxBodyBytes = UINT64_MAX;
    double timeout = 30;                    // seconds
    // True: libcurl enforces the timeout on the real clock (whole transfer; for a download, as a
    // stall limit). False: the caller runs the timeout on the run loop and cancels with TimedOut.
    bool curlTimeout = true;
    std::filesystem::path downloadPath;     // set: the body goes to this file (via a temporary file)
    bool keepBody = true;                   // false: the body is only handed to onData

    // Set: each piece of the reply's body is handed over as it arrives, through the relay to the
    // loop when there is one (see DataRelay), else here on the worker.
    std::function<void(std::string_view, std::optional<uint64_t>)> onData;
    std::shared_ptr<struct DataRelay> relay;
    // Set: the body is held back while the gate is closed, and `resume` goes on with it.
    std::shared_ptr<DataGate> gate;
    std::function<void()> resume;
    // Set (a GET): the body is asked for in two parts, its first this many bytes and then the
    // rest, each in a request of its own (Range), so that the connection is free again once the
    // first part is here. The rest waits at a closed gate (instead of the bytes within the first
    // part). A server that answers the whole body at once is taken as it is.
    uint64_t firstPartBytes = 0;

    std::function<void(const HttpResult&)> completion;
    // The body's progress as the request asked for it (main loop; see HttpRequest::progress).
    struct Progress {
        std::function<void(int64_t received, int64_t expected)> report;
        std::atomic<int64_t> received{0};
        std::atomic<int64_t> expected{-1};
        std::atomic<bool> posted{false};
    };
    std::shared_ptr<Progress> progress;
    std::shared_ptr<fnd::RunLoop> loop;
    std::shared_ptr<std::atomic<bool>> alive;   // false once the owning client is gone
    std::shared_ptr<fnd::Timer> timeoutTimer;   // the run-loop timeout; only touched on the main thread
    fnd::AwaitedWork awaited;               // held until the completion has run on the loop
    // The error code a cancel ended the transfer with (0: not cancelled). Set from any thread; the
    // transfer's callbacks see it and end the transfer at once, not at the end of what its
    // connection has ready.
    std::shared_ptr<std::atomic<int64_t>> cancelMark = std::make_shared<std::atomic<int64_t>>(0);

    // Worker state.
    void* easy = nullptr;
    void* headerList = nullptr;
    HttpResponse response;
    std::FILE* file = nullptr;              // made when the body begins
    std::string unwritten;                  // taken while the receiver's gate was closed, for the file
    std::filesystem::path tempPath;
    bool writeFailed = false;
    bool createFailed = false;              // the temporary file could not be made
    // The hop under way: the request itself, then each redirect it follows.
    std::string hopMethod;
    std::string hopURL;
    std::string hopBody;
    std::vector<std::string> hopHeaderLines;
    int hopStatus = 0;                      // from the status line of the hop's response
    uint64_t received = 0;                  // body bytes of the hop's response, decoded
    int redirects = 0;
    bool credentialsDropped = false;        // once a redirect left the request's origin
    bool tooLarge = false;                  // the reply passed maxBodyBytes
    // A body in parts: where the part under way starts and ends (as its answer named it), the
    // whole length, and whether the rest waits at the gate (out of the multi handle) or an answer
    // did not fit.
    uint64_t partStart = 0;
    uint64_t partEnd = 0;
    std::optional<uint64_t> partTotal;
    bool parked = false;
    bool badPart = false;
    // The rest (every part after the first) is under way.
    bool inRest = false;
    // What tells the first part's version apart ("ETag" and its strong tag, else "Last-Modified"
    // and its date): the rest is asked with it in If-Range and must carry the same. Empty when the
    // first part named neither: the rest is then asked from the start, and its first bytes must be
    // the first part's (kept in firstPart) before the bytes after them are taken.
    std::string validatorName;
    std::string validator;
    std::string firstPart;
    std::optional<int64_t> redirectRefused; // the error of a redirect that is not followed

    ~CurlTransfer();
};

class CurlEngine {
public:
    CurlEngine();
    // Stops the worker; transfers still running are dropped without completion.
    ~CurlEngine();
    CurlEngine(const CurlEngine&) = delete;
    CurlEngine& operator=(const CurlEngine&) = delete;

    void start(std::unique_ptr<CurlTransfer> transfer);
    // Ends the transfer with the given error code (Cancelled, or TimedOut from a run-loop timeout).
    void cancel(uint64_t id, int64_t code = UrlError::Cancelled);
    // Goes on with a transfer whose body was held back at its gate. Thread-safe.
    void resume(uint64_t id);
    void cancelAll();

    // Runs one transfer on the calling thread and answers its result.
    static HttpResult perform(CurlTransfer& transfer);
    // Adds the certificates of a PEM file to the trust used by every transfer.
    static bool addTrustedCA(const std::string& pemPath);
    // Sets up libcurl once per process.
    static void globalInit();

private:
    void run();
    void deliver(std::unique_ptr<CurlTransfer> transfer, HttpResult result);
    void deliverCancelled(std::unique_ptr<CurlTransfer> transfer, int64_t code);

    std::mutex mutex_;
    std::vector<std::unique_ptr<CurlTransfer>> incoming_;
    std::vector<std::pair<uint64_t, int64_t>> cancels_;
    std::vector<uint64_t> resumes_;
    // The cancel marks of the transfers started and not yet delivered.
    std::map<uint64_t, std::shared_ptr<std::atomic<int64_t>>> cancelMarks_;
    bool cancelAll_ = false;
    bool stopping_ = false;
    void* multi_ = nullptr;
    std::map<uint64_t, std::unique_ptr<CurlTransfer>> active_;   // worker only while it runs
    std::thread worker_;
};

}  // namespace net
