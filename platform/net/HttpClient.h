#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "net/DataGate.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "net/HttpTask.h"

namespace net {

class CurlEngine;
struct CurlTransfer;

// The app's HTTP client: requests relative to a base URL, sorted form/query encoding, default
// headers, raw-byte replies.
//
// Transfers run on a worker thread; every completion runs on the main run loop (the loop that was
// main when the request was made), never inside the call that started the request. The timeout
// of get/post/send is a timer on that loop's clock (so tests fire it with advance()); a download's
// and fetchSync's run on the real clock. Only a 2xx
// status counts as a reply; any other status, a transport failure or a cancellation completes
// with an error (see HttpError). Certificates and host names are always verified. When
// Reachability reports no network, requests fail at once with UrlError::NotConnectedToInternet.
// Once the client is destroyed no completion of its requests runs.
//
// Every reply has a size bound, counted after decompression: a reply that passes it (or announces
// a Content-Length beyond it) is cut off at once and completes with
// UrlError::DataLengthExceedsMaximum, so a hostile server can make no request hold more.
//
// Redirects are followed (at most 10). Credential headers (token, Authorization,
// Proxy-Authorization, Cookie) go only to the origin (scheme, host and port) the request was
// made for: a redirect to another origin arrives without them, and so does every hop after it.
// A redirect from https to http fails with UrlError::AppTransportSecurityRequiresSecureConnection.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;
    // The body of a reply as it arrives: each piece in order, on the main run loop, every one of
    // them before the completion. expectedLength is the body's whole length as the server
    // announced it (nothing when it named none, or sent the body encoded). The bodies of
    // redirects that are followed are not handed over.
    using DataHandler = std::function<void(std::string_view bytes, std::optional<uint64_t> expectedLength)>;
    // Where a data handler runs: on the main run loop, or on the transfer's own thread as the bytes
    // come off the wire, for a receiver that is thread-safe and touches nothing of the app's (a
    // buffer that a decoder reads on its own thread).
    enum class DataThread { Main, Transfer };
    static constexpr double kDefaultTimeout = 30;
    static constexpr uint64_t kDefaultMaxReplyBytes = uint64_t{32} << 20;
    static constexpr uint64_t kDefaultMaxDownloadBytes = uint64_t{256} << 20;

    explicit HttpClient(std::string baseURL);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& baseURL() const { return baseURL_; }
    // An absolute URL ("scheme://…") stays as it is; anything else is appended to the base URL as written,
    // with exactly one slash between the two.
    std::string absoluteURL(std::string_view path) const;

    // Headers sent with every request (their values are never logged).
    void setDefaultHeader(std::string name, std::string value);
    void removeDefaultHeader(std::string_view name);
    std::optional<std::string> defaultHeader(std::string_view name) const;

    // The most one reply of get/post/send/fetchSync may hold, in bytes after decompression.
    void setMaxReplyBytes(uint64_t bytes) { maxReplyBytes_ = bytes; }
    uint64_t maxReplyBytes() const { return maxReplyBytes_; }
    // The most a download may write to its file.
    void setMaxDownloadBytes(uint64_t bytes) { maxDownloadBytes_ = bytes; }
    uint64_t maxDownloadBytes() const { return maxDownloadBytes_; }

    // GET with the parameters in the query string; POST with them as an
    // application/x-www-form-urlencoded body. timeout in seconds, 0 for 30.
    std::shared_ptr<HttpTask> get(std::string_view path, const fnd::Value& params, double timeout, Completion completion);
    std::shared_ptr<HttpTask> post(std::string_view path, const fnd::Value& params, double timeout, Completion completion);
    std::shared_ptr<HttpTask> send(const HttpRequest& request, Completion completion);

    // Fetches url (relative or absolute) into destPath: the body is written to a temporary file next
    // to it and renamed into place when a 2xx reply is complete; nothing is left behind otherwise.
    // The result's response carries status and headers, no body. The timeout limits how long the
    // transfer may stall, not how long it may take; maxDownloadBytes() bounds the file.
    std::shared_ptr<HttpTask> download(std::string_view url, const std::filesystem::path& destPath, Completion completion,
                                       double timeout = 0);
    // The same, handing the body over as it arrives too (a player reads what is here while the
    // rest comes; the file is still kept only when it is whole). With a gate, the receiver can
    // hold the rest of the body back for a while (see DataGate).
    //
    // With firstPartBytes, the body is asked for in two requests (Range): its first
    // firstPartBytes, then the rest. The first part comes whole, and its connection is free for
    // the client's next request as soon as it is here (one that the rest or another download
    // then uses, where a body cut short would have closed it); the gate holds the rest back
    // before it is asked for. A server that answers with the whole body is read as before. The
    // rest must come as asked for (206 from where the first part ended, the same whole length,
    // no byte past the end its answer names, none short of it) and of the first part's version:
    // it is asked with If-Range (the first part's ETag, else its Last-Modified) and must carry
    // the same one, and where the first part named neither it is asked from the start and must
    // begin with the first part's bytes. Anything else (a whole body because the file changed
    // meanwhile included) fails the download with UrlError::BadServerResponse, keeping no file;
    // the data handler's expected length is the whole body's.
    std::shared_ptr<HttpTask> downloadWithData(std::string_view url, const std::filesystem::path& destPath, DataHandler onData,
                                               Completion completion, double timeout = 0,
                                               DataThread dataThread = DataThread::Main,
                                               std::shared_ptr<DataGate> gate = nullptr, uint64_t firstPartBytes = 0);
    // A GET of url whose body is only handed over as it arrives: the result carries the status and
    // the headers, no body. Bounded, and timed out when it stalls, as a download.
    std::shared_ptr<HttpTask> stream(std::string_view url, DataHandler onData, Completion completion, double timeout = 0,
                                     DataThread dataThread = DataThread::Main);

    // Runs the request on the calling thread and answers its result; it blocks until the reply,
    // an error or the timeout.
    HttpResult fetchSync(const HttpRequest& request);

    // Cancels every request still in flight.
    void cancelAll();

    // Trusts the CA certificates of a PEM file, in addition to the system's, for every client of
    // the process. False when the file holds no certificate.
    static bool addTrustedCA(const std::string& pemPath);

    // The absolute URL and body that a request turns into (query string appended for GET, HEAD and
    // DELETE; form body for the other methods).
    std::pair<std::string, std::string> encode(const HttpRequest& request) const;

private:
    std::vector<std::string> headerLines(const HttpRequest& request, bool formBody) const;
    std::shared_ptr<HttpTask> start(std::unique_ptr<CurlTransfer> transfer, Completion completion);
    std::unique_ptr<CurlTransfer> streamingTransfer(std::string_view url, DataHandler onData, double timeout, DataThread dataThread);

    std::string baseURL_;
    mutable std::mutex headersMutex_;
    std::vector<std::pair<std::string, std::string>> defaultHeaders_;
    std::atomic<uint64_t> maxReplyBytes_{kDefaultMaxReplyBytes};
    std::atomic<uint64_t> maxDownloadBytes_{kDefaultMaxDownloadBytes};
    std::shared_ptr<std::atomic<bool>> alive_;
    std::shared_ptr<CurlEngine> engine_;
};

}  // namespace net
