#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/RequestParams.h"
#include "foundation/Value.h"

namespace net {
class HttpClient;
class HttpTask;
struct HttpError;
}  // namespace net

namespace zarv {

// The one client of the JSON server. Every call makes sure a user id exists (one visitor login
// shared by all calls made meanwhile), carries the user id and the product name, answers a GET
// first page from the JSON file cache first (code 1000, on the next turn of the run loop, before
// the server's answer), unwraps the server's envelope and maps its status
// to the success or failed callback, with a short error overlay for most failures.
//
// Main thread only; completions arrive on the main queue.
class ServerAPIClient : public Environmental, public std::enable_shared_from_this<ServerAPIClient> {
public:
    static constexpr const char* kVisitorLoginPath = "login/visitorLogin.json";
    using LibrarySuccess = std::function<void(const std::shared_ptr<net::HttpTask>&, const std::string& body)>;
    using LibraryFailure = std::function<void(const std::shared_ptr<net::HttpTask>&, const net::HttpError& error)>;

    // A client for a base URL, with the stored token as its header (the environment's own client,
    // AppEnvironment::apiClient(), is the one for the base URL of Version.plist).
    static std::shared_ptr<ServerAPIClient> clientWithBaseURL(const std::string& baseURL);

    explicit ServerAPIClient(std::string baseURL);
    ~ServerAPIClient();
    ServerAPIClient(const ServerAPIClient&) = delete;
    ServerAPIClient& operator=(const ServerAPIClient&) = delete;

    const std::string& baseURL() const;

    // The one request road. cacheKey may be empty (no cache key); either callback may be empty.
    void requestWithURLString(const std::string& path, const std::string& cacheKey,
                              const std::shared_ptr<RequestParams>& params, NetworkResultBlock success,
                              NetworkResultBlock failed);
    void requestWithURLString(const std::string& path, const std::shared_ptr<RequestParams>& params,
                              NetworkResultBlock success, NetworkResultBlock failed);

    // Decodes one reply. A non-empty cache identity makes a 200 reply of a first page eligible for
    // the cache.
    void checkResposeObj(const std::string& data, const std::string& cacheIdentity, NetworkResultBlock success,
                         NetworkResultBlock failed);
    void checkResposeObj(const std::string& data, NetworkResultBlock success, NetworkResultBlock failed);

    // The hint text of a result code; "" when it has none.
    static std::string getHintByStatusCode(int64_t code);
    // The short error overlay in the key window.
    static void showProgress(const std::string& text);
    // A short overlay with the success (tick) or error (cross) indicator.
    static void showOverlay(const std::string& text, bool success, double seconds);

    // Sending with a timeout (0 means 30 s).
    std::shared_ptr<net::HttpTask> GET(const std::string& path, double timeout, const fnd::Value& params,
                                       LibrarySuccess success, LibraryFailure failure);
    std::shared_ptr<net::HttpTask> POST(const std::string& path, double timeout, const fnd::Value& params,
                                        LibrarySuccess success, LibraryFailure failure);

    // The `token` header: set, or removed for an empty token.
    void setToken(const std::string& token);
    std::string token() const;

    // The identity a first page is cached under: its JsonCacheId (the path, or path "_" cache key),
    // its parameters but start, size and pname, and the signed-in user.
    static std::string cacheIdentity(const std::string& jsonCacheId, const fnd::Value& params);
    // Text for the console with the values of secret parameters hidden (a form body or a URL).
    static std::string redactedForLog(const std::string& formOrURL);

private:
    struct HeldCall {
        std::string path;
        std::string cacheKey;
        std::shared_ptr<RequestParams> params;
        NetworkResultBlock success;
        NetworkResultBlock failed;
    };
    void startVisitorLogin();
    void visitorLoginSucceeded(const fnd::Value& data);
    void visitorLoginFailed(int64_t code, const std::string& message, const fnd::Value& data);
    void failTransport(const net::HttpError& error, const NetworkResultBlock& failed);
    // GET or POST; withoutToken sends the request without the token header.
    std::shared_ptr<net::HttpTask> send(const std::string& method, const std::string& path, double timeout,
                                        const fnd::Value& params, bool withoutToken, LibrarySuccess success,
                                        LibraryFailure failure);

    std::unique_ptr<net::HttpClient> http_;
    std::vector<HeldCall> held_;
    bool visitorLoginInFlight_ = false;
};

}  // namespace zarv
