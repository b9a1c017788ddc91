/*
 * Runs HttpClient against HTTP servers on this machine and checks what is sent, what comes back,
 * and on which thread and in what order the callbacks run. A test sends a request, turns the
 * fixture's loop with runUntil() until the completion has filled its Outcome, and then compares
 * that with what the server recorded. Some routes stop at a gate, so that a test can look at a
 * transfer half done before releasing it. Timeouts of asynchronous requests are reached by
 * advancing the loop's clock, not by waiting.
 */
#include "net/HttpClient.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "HttpTestSupport.h"
#include "TestCertificates.h"
#include "TestServers.h"
#include "ZarvTest.h"
#include "foundation/RunLoop.h"
#include "net/Reachability.h"
#include "net/RequestRecorder.h"

namespace zarv::test {
namespace {

using fnd::Value;
using net::HttpClient;
using net::HttpResult;
namespace UrlError = net::UrlError;

// Read in binary, so the bytes compare exactly. A file that cannot be opened also gives "", so a
// test that expects an empty file must check that it exists.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a server with its routes in place and its gates closed. Handlers run on the
// server's threads, so what they share with the test is either a gate held by shared pointer or
// guarded by postedMutex_.
class HttpClientTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        gate_ = std::make_shared<Gate>();
        // The handlers capture a copy of the pointer and so keep the gate alive themselves,
        // independent of the fixture's members.
        auto gate = gate_;
        server_.routes().Get("/slow", [gate](const httplib::Request&, httplib::Response& res) {
            gate->wait();
            res.set_content("late", "text/plain");
        });
        // The status asked for is the last part of the path, so "status/404" is answered with 404.
        server_.routes().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("oops", "text/plain");
        });
        // Half the body, a wait for the test, then the other half.
        server_.routes().Get("/halves", [gate](const httplib::Request&, httplib::Response& res) {
            // The provider is called again with the next offset until 2000 bytes are out: offset 0
            // sends the a's at once, offset 1000 waits at the gate and then sends the b's.
            res.set_content_provider(2000, "application/octet-stream",
                                     [gate](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 1000) gate->wait();
                                         sink.write(std::string(1000, offset == 0 ? 'a' : 'b').data(), 1000);
                                         return true;
                                     });
        });
        server_.routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'z'), "application/octet-stream");
        });
        // 200,000 bytes announced; the second half waits for the test.
        auto halfGate = halfGate_ = std::make_shared<Gate>();
        server_.routes().Get("/large-halves", [halfGate](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(200000, "application/octet-stream", [halfGate](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 100000) halfGate->wait();
                const std::string piece(100000, offset == 0 ? 'a' : 'b');
                // Handing back the result of the write lets the server end the reply once the
                // client has closed the connection.
                return sink.write(piece.data(), piece.size());
            });
        });
        // 8 MB, sent as fast as the connection takes it once the test lets it go.
        auto largeGate = largeGate_ = std::make_shared<Gate>();
        server_.routes().Get("/large", [largeGate](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kLargeBody, "application/octet-stream", [largeGate](size_t offset, size_t, httplib::DataSink& sink) {
                // Waits just before the first byte; after that nothing on the server's side slows
                // the body down.
                if (offset == 0) largeGate->wait();
                // Never offers more than is left of the announced length. 8 MB is 128 pieces of
                // 65536, so here the last one is a full piece too.
                const std::string piece(std::min<size_t>(65536, kLargeBody - offset), 'l');
                return sink.write(piece.data(), piece.size());
            });
        });
        // Sent in chunks without a length.
        server_.routes().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // Offsets 0, 10000 and 20000 give pieces of p, q and r; at 30000 done() ends the body,
            // the only way a client can learn its end without a length.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 30000) {
                    sink.done();
                    return true;
                }
                const std::string piece(10000, static_cast<char>('p' + offset / 10000));
                return sink.write(piece.data(), piece.size());
            });
        });
        // Matches any path, so it has to come after the other GET routes: the server takes the
        // first route that fits, in the order they were added.
        server_.routes().Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content(R"({"status":200})", "application/json");
        });
        // Keeps the decoded body for postedBody(). It runs on a server thread while the test may
        // be reading, hence the lock.
        server_.routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(postedMutex_);
                postedBody_ = req.body;
            }
            res.set_content("posted", "text/plain");
        });
        server_.start();
    }
    void TearDown() override {
        // The gates open before anything is taken down, since a handler still waiting at one would
        // hold its server thread and keep the server from stopping. A test that failed early may
        // have left any of them closed.
        gate_->release();
        halfGate_->release();
        largeGate_->release();
        // Reachability is shared by the whole process; without the reset, a test that took the
        // network away would make the next one's requests fail.
        net::Reachability::resetSharedForTesting();
        ZarvTest::TearDown();
    }

    // An empty record if nothing has come in. Ask after the completion has run, when the request
    // is sure to have reached the server.
    TestHttpServer::Recorded lastRequest() const {
        auto all = server_.requests();
        return all.empty() ? TestHttpServer::Recorded{} : all.back();
    }

    std::string postedBody() {
        std::lock_guard lock(postedMutex_);
        return postedBody_;
    }

    // Declared before server_ and so destroyed after it: the POST handler uses both of these
    // through the fixture.
    std::mutex postedMutex_;
    std::string postedBody_;
    TestHttpServer server_;
    std::shared_ptr<Gate> gate_;
    std::shared_ptr<Gate> halfGate_;
    std::shared_ptr<Gate> largeGate_;
    static constexpr size_t kLargeBody = 8 << 20;
};

// What a data handler was given.
struct Arrived {
    std::string bytes;
    std::vector<std::optional<uint64_t>> expected;
    // Both flags are only ever set, never cleared, so one piece at the wrong time or on the wrong
    // thread is enough to show.
    bool afterCompletion = false;
    bool offMainThread = false;
};

// Makes a handler that writes into arrived and looks at outcome.done as each piece comes, which
// tells pieces before the completion from pieces after it. It holds both by reference, so they
// must outlive the transfer, and it takes no lock, so it is meant for delivery on the main thread.
HttpClient::DataHandler collect(Arrived& arrived, const Outcome& outcome) {
    return [&arrived, &outcome](std::string_view bytes, std::optional<uint64_t> expected) {
        arrived.bytes.append(bytes);
        arrived.expected.push_back(expected);
        arrived.afterCompletion |= outcome.done;
        arrived.offMainThread |= !fnd::RunLoop::isMainThread();
    };
}

TEST_F(HttpClientTest, JoinsRelativePathsToTheBaseAsWritten) {
    // One slash joins the two parts however many they bring, zero, one or two. What lies within
    // the path is left alone, both the double slash and the %20, so nothing is escaped twice. A
    // full URL replaces the base, its scheme recognised in any case, and an empty path gives the
    // base without a slash added.
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"http://h:1/v1", "a/b.json", "http://h:1/v1/a/b.json"},
        {"http://h:1/v1/", "a/b.json", "http://h:1/v1/a/b.json"},
        {"http://h:1/v1/", "/a/b.json", "http://h:1/v1/a/b.json"},
        {"http://h:1", "apiv2/allinone.json?", "http://h:1/apiv2/allinone.json?"},
        {"http://h:1/v1", "a//b%20c", "http://h:1/v1/a//b%20c"},
        {"http://h:1/v1", "http://up:8080/quoxelupload/v2/getupload.json", "http://up:8080/quoxelupload/v2/getupload.json"},
        {"http://h:1/v1", "HTTPS://x/y", "HTTPS://x/y"},
        {"http://h:1/v1", "", "http://h:1/v1"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpClient(c.base).absoluteURL(c.path), c.expected) << c.base << " + " << c.path;
}

TEST_F(HttpClientTest, GetSendsSortedQueryAndAnswersRawBytesOnTheMainThread) {
    HttpClient client(server_.baseURL("/v1"));
    Outcome outcome;
    auto task = client.get("list.json", Value::dict({{"start", 0}, {"b", "x y"}, {"a", "中"}}), 10, capture(outcome));
    EXPECT_FALSE(outcome.done) << "completion must not run inside the call";
    runUntil([&] { return outcome.done; });

    EXPECT_TRUE(outcome.onMainThread);
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.error->description;
    EXPECT_EQ(outcome.result.response.status, 200);
    EXPECT_EQ(outcome.result.response.body, R"({"status":200})");
    // The server sent "X-Reply"; header names are looked up without regard to case.
    EXPECT_EQ(outcome.result.response.header("x-reply"), "yes");
    EXPECT_EQ(lastRequest().method, "GET");
    // The character is sent as its three UTF-8 bytes, the space as %20 and not "+", and the number
    // 0 is kept as a value, not taken for a missing one.
    EXPECT_EQ(lastRequest().target, "/v1/list.json?a=%E4%B8%AD&b=x%20y&start=0");
    EXPECT_EQ(task->url(), server_.baseURL("/v1/list.json?a=%E4%B8%AD&b=x%20y&start=0"));

    // A path that already ends in "?" takes the parameters directly; an absolute URL ignores the base.
    Outcome second;
    client.get("apiv2/allinone.json?", Value::dict({{"sha1", "ab"}, {"filename", "nill"}}), 10, capture(second));
    runUntil([&] { return second.done; });
    EXPECT_EQ(lastRequest().target, "/v1/apiv2/allinone.json?filename=nill&sha1=ab");

    Outcome third;
    client.get(server_.baseURL("/quoxelupload/v2/getupload.json"), Value::dict({{"upid", 5}}), 10, capture(third));
    runUntil([&] { return third.done; });
    EXPECT_EQ(lastRequest().target, "/quoxelupload/v2/getupload.json?upid=5");
}

TEST_F(HttpClientTest, PostSendsSortedFormBody) {
    HttpClient client(server_.baseURL("/"));
    Outcome outcome;
    auto task = client.post("login/visitorLogin.json", Value::dict({{"pname", "zarv"}, {"device", "D 1/2"}}), 0, capture(outcome));
    runUntil([&] { return outcome.done; });

    ASSERT_TRUE(outcome.result.ok());
    EXPECT_EQ(outcome.result.response.body, "posted");
    auto req = lastRequest();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.target, "/login/visitorLogin.json");
    // The same encoding as a query, but in the body; the target checked above carries no "?".
    EXPECT_EQ(postedBody(), "device=D%201%2F2&pname=zarv");
    EXPECT_EQ(task->body(), postedBody());
    auto type = req.headers.find("Content-Type");
    ASSERT_NE(type, req.headers.end());
    // Tests for a prefix, so a charset after the type would pass as well.
    EXPECT_EQ(type->second.rfind("application/x-www-form-urlencoded", 0), 0u) << type->second;
}

TEST_F(HttpClientTest, RecorderSeesARequestAsItIsSentAndWhenItsCompletionRan) {
    net::RequestRecorder recorder;
    HttpClient client(server_.baseURL());
    client.setDefaultHeader("token", "abc");
    Outcome slow, posted;
    // One parameter is already in the path and one is passed beside it; the recorder must find
    // both. The gate keeps this request unanswered until it is released below.
    client.get("slow?x=1", Value::dict({{"b", "x y"}}), 10, capture(slow));
    // Recorded in the call, before the server could have seen it.
    ASSERT_EQ(recorder.count(), 1u);
    // A copy of the record as it stands now, so the later checks ask the recorder again.
    auto get = recorder.requests()[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "slow");
    EXPECT_EQ(get.param("x"), "1");
    EXPECT_EQ(get.param("b"), "x y");
    EXPECT_EQ(get.header("TOKEN"), "abc");
    EXPECT_FALSE(get.answered);

    client.post("login/visitorLogin.json", Value::dict({{"device", "D 1/2"}, {"n", 3}}), 10, capture(posted));
    // Leading slash and trailing "?" make no difference to the lookup: the plain spelling used
    // further down finds the same request.
    auto post = recorder.last("/login/visitorLogin.json?");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->method, "POST");
    // Parameters are recorded as they go out, in decoded text, so the number 3 is found as "3".
    EXPECT_EQ(post->form, (std::multimap<std::string, std::string>{{"device", "D 1/2"}, {"n", "3"}}));
    EXPECT_TRUE(post->query.empty());

    // Answered once the app's completion has run; the held one stays open.
    runUntil([&] { return posted.done; });
    EXPECT_TRUE(recorder.last("login/visitorLogin.json")->answered);
    EXPECT_EQ(recorder.unanswered(), 1u);
    gate_->release();
    runUntil([&] { return slow.done; });
    EXPECT_EQ(recorder.unanswered(), 0u);

    // An absolute URL gives its own path; a later recorder sees only later requests; a request
    // refused for want of a network never went out.
    net::RequestRecorder later;
    Outcome absolute;
    client.get(server_.baseURL("/quoxelupload/v2/getupload.json"), Value::dict({{"upid", 5}}), 10, capture(absolute));
    // Set after the request above has been sent: that one is already on its way and still
    // completes, while the next is refused.
    net::Reachability::shared()->setStatusForTesting(net::Reachability::NotReachable);
    Outcome refused;
    client.get("never.json", Value(), 10, capture(refused));
    ASSERT_EQ(later.count(), 1u);
    EXPECT_EQ(later.requests()[0].path, "quoxelupload/v2/getupload.json");
    EXPECT_EQ(later.requests()[0].param("upid"), "5");
    // The slow GET, the login and the upload address; the refused request is not among them.
    EXPECT_EQ(recorder.count(), 3u);
    EXPECT_EQ(recorder.count("never.json"), 0u);
    runUntil([&] { return absolute.done && refused.done; });
}

TEST_F(HttpClientTest, DefaultHeaderIsSentUntilRemoved) {
    HttpClient client(server_.baseURL());
    // Makes a whole round trip and reads the header from what the server received, so it shows
    // what was sent and not just what the client has stored.
    auto tokenSent = [&]() -> std::string {
        Outcome outcome;
        client.get("me.json", Value(), 10, capture(outcome));
        runUntil([&] { return outcome.done; });
        auto req = lastRequest();
        auto it = req.headers.find("token");
        return it == req.headers.end() ? "<none>" : it->second;
    };
    client.setDefaultHeader("token", "abc");
    EXPECT_EQ(tokenSent(), "abc");
    // Another spelling of the same name replaces the value; it does not add a second header.
    client.setDefaultHeader("Token", "def");
    EXPECT_EQ(client.defaultHeader("token"), "def");
    EXPECT_EQ(tokenSent(), "def");
    // One request may go without it; the client keeps it for the next.
    net::HttpRequest without;
    without.url = "me.json";
    // The omitted name is matched without regard to case too, and holds for this request alone.
    without.omittedHeaders = {"TOKEN"};
    Outcome outcome;
    client.send(without, capture(outcome));
    runUntil([&] { return outcome.done; });
    EXPECT_EQ(lastRequest().headers.count("token"), 0u);
    EXPECT_EQ(tokenSent(), "def");
    client.removeDefaultHeader("token");
    EXPECT_EQ(tokenSent(), "<none>");
    EXPECT_FALSE(client.defaultHeader("token").has_value());
}

TEST_F(HttpClientTest, OnlyTwoHundredsAreReplies) {
    HttpClient client(server_.baseURL());
    struct Case {
        int status;
        bool ok;
        const char* description;
    } cases[] = {
        {200, true, ""},
        {201, true, ""},
        {299, true, ""},
        {304, false, "Request failed: not modified (304)"},
        {404, false, "Request failed: not found (404)"},
        {500, false, "Request failed: internal server error (500)"},
        {502, false, "Request failed: bad gateway (502)"},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        client.get("status/" + std::to_string(c.status), Value(), 10, capture(outcome));
        runUntil([&] { return outcome.done; });
        EXPECT_EQ(outcome.result.ok(), c.ok) << c.status;
        EXPECT_EQ(outcome.result.response.status, c.status);
        // Nothing more to check for a success, and without an error the lines below would read an
        // empty one; the mismatch has been reported above.
        if (c.ok || !outcome.result.error) continue;
        EXPECT_EQ(outcome.result.error->code, UrlError::BadServerResponse);
        EXPECT_EQ(outcome.result.error->status, c.status);
        EXPECT_EQ(outcome.result.error->description, c.description);
        // A 304 reply has no body by the rules of HTTP, so the route's "oops" cannot be expected
        // with it.
        if (c.status != 304) {
            EXPECT_EQ(outcome.result.error->body, "oops");
        }
    }
}

TEST_F(HttpClientTest, TransportFailuresCarryThePhonesCodesAndTexts) {
    RefusingPort refusing;
    struct Case {
        const char* name;
        std::string url;
        double timeout;
        int64_t code;
        const char* text;
    } cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/a", 10, UrlError::CannotConnectToHost, "未能连接到服务器。"},
        {"not http", "ftp://127.0.0.1/a", 10, UrlError::UnsupportedURL, "不支持的 URL。"},
    };
    HttpClient client(server_.baseURL());
    for (const auto& c : cases) {
        Outcome outcome;
        client.get(c.url, Value::dict({{"a", 1}}), c.timeout, capture(outcome));
        runUntil([&] { return outcome.done; });
        // Must end the test here on failure, as the checks below read the error.
        ASSERT_FALSE(outcome.result.ok()) << c.name;
        EXPECT_TRUE(outcome.onMainThread) << c.name;
        EXPECT_EQ(outcome.result.error->code, c.code) << c.name;
        EXPECT_EQ(outcome.result.error->description, c.text) << c.name;
        // A status of 0 tells a failure without any HTTP reply from one the server answered with
        // an error status.
        EXPECT_EQ(outcome.result.error->status, 0) << c.name;
    }
}

TEST_F(HttpClientTest, TimeoutRunsOnTheLoopClock) {
    // Takes connections but never answers, so the timeouts are what ends these requests.
    SilentListener silent;
    HttpClient client("http://127.0.0.1:" + std::to_string(silent.port()));
    Outcome outcome, standard;
    client.get("a.json", Value::dict({{"a", 1}}), 5, capture(outcome));
    client.post("b.json", Value::dict({{"a", 1}}), 0, capture(standard));
    // Stops 100 ms short of the 5 seconds; the next step reaches them exactly, so both a timer
    // that is too early and one that is too late would show.
    advance(std::chrono::milliseconds(4900));
    EXPECT_FALSE(outcome.done);
    advance(std::chrono::milliseconds(100));
    runUntil([&] { return outcome.done; });
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.result.error->code, UrlError::TimedOut);
    EXPECT_EQ(outcome.result.error->description, "请求超时。");

    // A timeout of 0 is 30 seconds.
    advance(std::chrono::seconds(24));
    // 5 + 24 = 29 seconds have gone by on the loop's clock since the request was sent; one more
    // makes the 30.
    EXPECT_FALSE(standard.done);
    advance(std::chrono::seconds(1));
    runUntil([&] { return standard.done; });
    EXPECT_EQ(standard.result.error->code, UrlError::TimedOut);
    // Both timers are used up, neither left in the loop.
    EXPECT_EQ(loop().pendingTimerCount(), 0u);

    // fetchSync has no loop to run it; its timeout is on the real clock.
    auto sync = client.fetchSync(net::HttpRequest{"GET", "c.json", Value(), {}, 0.2});
    ASSERT_FALSE(sync.ok());
    EXPECT_EQ(sync.error->code, UrlError::TimedOut);
}

TEST_F(HttpClientTest, AnsweredRequestLeavesNoTimerBehind) {
    HttpClient client(server_.baseURL());
    Outcome outcome;
    client.get("a.json", Value(), 5, capture(outcome));
    // The timer is set within the call, before the loop has turned.
    EXPECT_EQ(loop().pendingTimerCount(), 1u);
    runUntil([&] { return outcome.done; });
    EXPECT_TRUE(outcome.result.ok());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    // Goes past the 5 seconds: a timer left behind would now complete the request a second time.
    advance(std::chrono::seconds(10));
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, NoNetworkFailsAtOnceWithTheNotConnectedText) {
    net::Reachability::shared()->setStatusForTesting(net::Reachability::NotReachable);
    HttpClient client(server_.baseURL());
    Outcome outcome;
    client.post("a.json", Value::dict({{"a", 1}}), 10, capture(outcome));
    // Even a failure known at once is not reported inside the call, so callers meet one order of
    // events in all cases.
    EXPECT_FALSE(outcome.done);
    // Turning the loop until it is idle is enough, as no server is involved; the request count
    // below confirms that nothing was sent.
    runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.result.error->code, UrlError::NotConnectedToInternet);
    EXPECT_EQ(outcome.result.error->description, "似乎已断开与互联网的连接。");
    EXPECT_EQ(outcome.result.error->toValue().get("code").intValue(), -1009);
    EXPECT_EQ(server_.requestCount(), 0u);

    // The same client works again, so the network state is asked at each request and not kept from
    // the first.
    net::Reachability::shared()->setStatusForTesting(net::Reachability::ReachableViaWWAN);
    Outcome again;
    client.post("a.json", Value::dict({{"a", 1}}), 10, capture(again));
    runUntil([&] { return again.done; });
    EXPECT_TRUE(again.result.ok());
}

TEST_F(HttpClientTest, CancelledRequestCompletesOnceWithCancelled) {
    HttpClient client(server_.baseURL());
    Outcome outcome;
    auto task = client.get("slow", Value(), 10, capture(outcome));
    // Waits until the server has the request, so the cancel meets a transfer in flight and not one
    // still queued. The reply itself is held at the gate.
    runUntil([&] { return server_.requestCount() == 1; });
    task->cancel();
    runUntil([&] { return outcome.done; });
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.result.error->code, UrlError::Cancelled);

    // Cancelling what has finished changes nothing.
    Outcome done;
    auto fast = client.get("fast", Value(), 10, capture(done));
    runUntil([&] { return done.done; });
    fast->cancel();
    // A second cancel of the cancelled task; the call counts below show that neither completion
    // ran twice.
    task->cancel();
    runUntilIdle();
    EXPECT_TRUE(done.result.ok());
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, NothingIsCalledAfterTheClientIsDestroyed) {
    auto client = std::make_unique<HttpClient>(server_.baseURL());
    Outcome inFlight, finished;
    client->get("slow", Value(), 10, capture(inFlight));
    client->get("fast", Value(), 10, capture(finished));
    // The loop is not turned here: the reply to "fast" reaches the worker and its completion waits
    // in the loop's queue, while "slow" is still in flight.
    ASSERT_TRUE(gate_->waitEntered());
    // Answers without the loop, so a whole round trip goes by on the same client while the
    // completion of "fast" cannot run yet.
    EXPECT_TRUE(client->fetchSync(net::HttpRequest{"GET", "warm", {}, {}, 0}).ok());
    // The gate is still closed here, so a destructor that waited for the slow reply would hang.
    client.reset();
    gate_->release();
    // Runs whatever was left in the queue; the completions of both requests must be dropped, the
    // one waiting and the one in flight.
    runUntilIdle();
    EXPECT_FALSE(inFlight.done);
    EXPECT_FALSE(finished.done);
}

TEST_F(HttpClientTest, VerifiesCertificatesAndHostNames) {
    TestCertificateAuthority ca(tempDir());
    // Issued for the very address the test connects to. The other certificate comes from the same
    // authority but names another host.
    auto good = ca.issueServer("good", "IP:127.0.0.1");
    auto wrongName = ca.issueServer("wrong", "DNS:other.example");
    TestHttpServer tlsServer(good.certificate, good.privateKey);
    tlsServer.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure hi", "text/plain"); });
    tlsServer.start();
    TestHttpServer wrongServer(wrongName.certificate, wrongName.privateKey);
    wrongServer.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    wrongServer.start();

    auto fetch = [&](const std::string& url) {
        HttpClient client(url);
        Outcome outcome;
        client.get("hello", Value(), 10, capture(outcome));
        runUntil([&] { return outcome.done; });
        return outcome.result;
    };

    // Has to come before addTrustedCA(), which is static and so is not bound to one client:
    // afterwards this server would be accepted.
    auto untrusted = fetch(tlsServer.baseURL());
    ASSERT_FALSE(untrusted.ok());
    EXPECT_EQ(untrusted.error->code, UrlError::ServerCertificateUntrusted);
    // The handshake is broken off before any request, with its path and headers, is sent.
    EXPECT_EQ(tlsServer.requestCount(), 0u);

    EXPECT_FALSE(HttpClient::addTrustedCA((tempDir() / "missing.pem").string()));
    ASSERT_TRUE(HttpClient::addTrustedCA(ca.certificatePath().string()));
    auto trusted = fetch(tlsServer.baseURL());
    ASSERT_TRUE(trusted.ok()) << trusted.error->description;
    EXPECT_EQ(trusted.response.body, "secure hi");

    // The authority is trusted by now, so the host name alone can be the reason; both failures
    // share one error code.
    auto mismatch = fetch(wrongServer.baseURL());
    ASSERT_FALSE(mismatch.ok());
    EXPECT_EQ(mismatch.error->code, UrlError::ServerCertificateUntrusted);
    EXPECT_EQ(wrongServer.requestCount(), 0u);
}

TEST_F(HttpClientTest, DownloadRenamesIntoPlaceOnlyWhenComplete) {
    HttpClient client(server_.baseURL());
    const auto dest = tempDir() / "file.bin";
    Outcome outcome;
    client.download("file", dest, capture(outcome));
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok());
    EXPECT_EQ(readFile(dest), std::string(100000, 'z'));
    // The bytes went to the file and are not kept in memory as well.
    EXPECT_TRUE(outcome.result.response.body.empty());

    const auto missing = tempDir() / "missing.bin";
    Outcome failed;
    client.download("status/404", missing, capture(failed));
    runUntil([&] { return failed.done; });
    ASSERT_FALSE(failed.result.ok());
    EXPECT_EQ(failed.result.error->status, 404);
    // The body of an error reply must not end up under the name of the file that was asked for.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A whole reply without a body leaves an empty file.
    const auto empty = tempDir() / "empty.bin";
    Outcome noBody;
    // A 204 carries no body by the rules of HTTP, whatever text the route sets.
    client.download("status/204", empty, capture(noBody));
    runUntil([&] { return noBody.done; });
    ASSERT_TRUE(noBody.result.ok());
    ASSERT_TRUE(std::filesystem::exists(empty));
    EXPECT_EQ(readFile(empty), "");

    Outcome noFolder;
    // The parent folder does not exist, and a download does not create it.
    client.download("file", tempDir() / "no-such-folder" / "f.bin", capture(noFolder));
    runUntil([&] { return noFolder.done; });
    EXPECT_EQ(noFolder.result.error->code, UrlError::CannotCreateFile);

    // Only the finished file is left: no temporary files.
    for (const auto& e : std::filesystem::directory_iterator(tempDir()))
        EXPECT_EQ(e.path().filename().string().find(".download"), std::string::npos) << e.path();
}

TEST_F(HttpClientTest, ProgressFollowsTheBodyOnTheMainLoopAndEndsBeforeTheCompletion) {
    HttpClient client(server_.baseURL());
    struct Report {
        int64_t received, expected;
        bool onMain, afterCompletion;
    };
    std::vector<Report> reports;
    Outcome outcome;
    net::HttpRequest request;
    request.url = "halves";
    request.progress = [&](int64_t received, int64_t expected) {
        // Notes whether the completion had run by the time of this report, which proves the order
        // once all reports are in.
        reports.push_back({received, expected, fnd::RunLoop::isMainThread(), outcome.done});
    };
    client.send(request, capture(outcome));
    EXPECT_TRUE(reports.empty());
    // The server has reached the second half and stands at the gate, so no report can go past 1000
    // bytes yet.
    ASSERT_TRUE(gate_->waitEntered());
    // The first half may come in several reports; waiting for the latest to say 1000 does not
    // depend on how it was split.
    runUntil([&] { return !reports.empty() && reports.back().received == 1000; });
    EXPECT_EQ(reports.back().expected, 2000);
    EXPECT_FALSE(outcome.done);
    gate_->release();
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok());
    EXPECT_EQ(outcome.result.response.body.size(), 2000u);
    // The last report is the full length, so a progress bar fed from it ends at its end.
    EXPECT_EQ(reports.back().received, 2000);
    EXPECT_EQ(reports.back().expected, 2000);
    for (const auto& r : reports) {
        EXPECT_TRUE(r.onMain);
        EXPECT_FALSE(r.afterCompletion);
    }

    // A request without a progress callback hears only its completion.
    Outcome plain;
    client.get("file", Value(), 10, capture(plain));
    runUntil([&] { return plain.done; });
    EXPECT_TRUE(plain.result.ok());
}

TEST_F(HttpClientTest, FetchSyncAnswersOnTheCallingThread) {
    HttpClient client(server_.baseURL("/v1"));
    client.setDefaultHeader("token", "t1");
    // No loop is turned in this test: the answer is the return value. Base, query and default
    // headers apply as they do to an asynchronous request.
    auto result = client.fetchSync(net::HttpRequest{"GET", "x.json", Value::dict({{"k", "v"}}), {}, 5});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.response.body, R"({"status":200})");
    EXPECT_EQ(lastRequest().target, "/v1/x.json?k=v");
    EXPECT_EQ(lastRequest().headers.find("token")->second, "t1");

    auto failed = client.fetchSync(net::HttpRequest{"GET", server_.baseURL("/status/500"), Value(), {}, 5});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error->status, 500);
}

TEST_F(HttpClientTest, BodiesAreHandedOverAsTheyArriveAndTheFileKeptOnlyWhole) {
    HttpClient client(server_.baseURL());
    const auto dest = tempDir() / "halves.bin";
    Outcome outcome;
    Arrived arrived;
    client.downloadWithData("large-halves", dest, collect(arrived, outcome), capture(outcome));
    // The first half is here while the server holds the second: no file yet, no completion.
    runUntil([&] { return arrived.bytes.size() >= 100000; });
    // The wait above allows more than 100000 bytes, this does not: nothing of the second half may
    // have come.
    EXPECT_EQ(arrived.bytes, std::string(100000, 'a'));
    EXPECT_EQ(arrived.expected.back(), std::optional<uint64_t>(200000));
    EXPECT_FALSE(outcome.done);
    // The bytes received so far are not visible under the final name, so whoever finds the file
    // there can take it as whole.
    EXPECT_FALSE(std::filesystem::exists(dest));
    halfGate_->release();
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok());
    EXPECT_EQ(arrived.bytes, std::string(100000, 'a') + std::string(100000, 'b'));
    EXPECT_FALSE(arrived.afterCompletion);
    EXPECT_FALSE(arrived.offMainThread);
    EXPECT_EQ(readFile(dest), arrived.bytes);

    // A stream keeps nothing itself; a body without a length has no expected length.
    Outcome streamed;
    Arrived pieces;
    // Without a destination the handler is the sole receiver, and the response body stays empty.
    client.stream("chunked", collect(pieces, streamed), capture(streamed));
    runUntil([&] { return streamed.done; });
    ASSERT_TRUE(streamed.result.ok());
    EXPECT_TRUE(streamed.result.response.body.empty());
    EXPECT_EQ(pieces.bytes, std::string(10000, 'p') + std::string(10000, 'q') + std::string(10000, 'r'));
    for (const auto& expected : pieces.expected) EXPECT_FALSE(expected.has_value());

    // For a receiver that takes them on the transfer's own thread: every piece, before the end.
    std::mutex mutex;
    // Written on the transfer's thread and read here on the test's, so it is touched under the
    // mutex.
    std::string direct;
    bool onMain = false;
    Outcome directOutcome;
    client.stream(
        "chunked",
        [&](std::string_view bytes, std::optional<uint64_t>) {
            std::lock_guard lock(mutex);
            direct.append(bytes);
            onMain |= fnd::RunLoop::isMainThread();
        },
        capture(directOutcome), 0, HttpClient::DataThread::Transfer);
    runUntil([&] { return directOutcome.done; });
    std::lock_guard lock(mutex);
    // Both ways of delivery must give the same bytes, though they may cut them into different
    // pieces.
    EXPECT_EQ(direct, pieces.bytes);
    EXPECT_FALSE(onMain);
}

// A receiver on the transfer's thread that closes the gate with the first piece gets nothing more
// while it is closed; once it opens, the rest comes in order and the file is whole.
TEST_F(HttpClientTest, AGatedDownloadHoldsTheRestBackUntilTheGateOpens) {
    // The server's own gate is opened beforehand, so the client's DataGate is the one thing that
    // can hold the body back.
    halfGate_->release();
    HttpClient client(server_.baseURL());
    const auto dest = tempDir() / "gated.bin";
    auto gate = std::make_shared<net::DataGate>();
    std::mutex mutex;
    std::string arrived;
    size_t first = 0;
    Outcome outcome;
    client.downloadWithData(
        "large-halves", dest,
        [&](std::string_view bytes, std::optional<uint64_t>) {
            std::lock_guard lock(mutex);
            // Closes the gate from within the handler. The piece that closed it has already been
            // handed over and is still kept; the gate holds back the ones after it.
            if (arrived.empty()) {
                first = bytes.size();
                gate->close();
            }
            arrived.append(bytes);
        },
        capture(outcome), 0, HttpClient::DataThread::Transfer, gate);
    // The transfer comes to the gate with the next piece and waits there.
    runUntil([&] { return gate->isHolding(); });
    {
        std::lock_guard lock(mutex);
        // Just the first piece is here although the server was free to send everything.
        EXPECT_EQ(arrived.size(), first);
        // The first piece must be smaller than the first half, or little would be shown about the
        // rest being held back.
        EXPECT_LT(first, 100000u);
    }
    EXPECT_FALSE(outcome.done);
    gate->open();
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok());
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrived, std::string(100000, 'a') + std::string(100000, 'b'));
    EXPECT_EQ(readFile(dest), arrived);
}

// A download cancelled by its receiver while the rest of a large body streams in ends at once:
// the transfer reads nothing more off its connection, completes as cancelled and leaves no file.
TEST_F(HttpClientTest, ACancelledDownloadStopsReadingAtOnce) {
    HttpClient client(server_.baseURL());
    // A folder of its own, so that checking it for emptiness at the end finds a leftover temporary
    // file under any name.
    const auto folder = tempDir() / "downloads";
    std::filesystem::create_directory(folder);
    const auto dest = folder / "large.bin";
    std::mutex mutex;
    std::shared_ptr<net::HttpTask> task;
    size_t arrived = 0;
    size_t atCancel = 0;
    Outcome outcome;
    auto started = client.downloadWithData(
        "large", dest,
        [&](std::string_view bytes, std::optional<uint64_t>) {
            std::lock_guard lock(mutex);
            arrived += bytes.size();
            // True for the first piece alone, as the count is above 0 from then on. A later piece
            // would raise arrived without atCancel, and the two would differ at the end.
            if (atCancel == 0) {
                atCancel = arrived;
                // Called on the transfer's own thread from inside its handler, so cancel() must
                // not wait for the transfer to end.
                task->cancel();
            }
        },
        capture(outcome), 0, HttpClient::DataThread::Transfer);
    {
        std::lock_guard lock(mutex);
        // The handler needs the task, which is known only once the call has returned. The server's
        // gate is still closed, so no piece can come before this is set.
        task = started;
    }
    largeGate_->release();
    runUntil([&] { return outcome.done; });
    ASSERT_FALSE(outcome.result.ok());
    EXPECT_EQ(outcome.result.error->code, UrlError::Cancelled);
    EXPECT_EQ(outcome.calls, 1);
    {
        std::lock_guard lock(mutex);
        EXPECT_GT(atCancel, 0u);
        // Nothing was handed over after the piece that cancelled, though the server had the rest
        // of the 8 MB ready to send.
        EXPECT_EQ(arrived, atCancel);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a cancelled download keeps no file";
}

TEST_F(HttpClientTest, StreamsAreBoundedLikeDownloads) {
    HttpClient client(server_.baseURL());
    // Lies between two and three pieces of the chunked body: 20000 bytes fit, the third piece
    // would make 30000.
    client.setMaxDownloadBytes(25000);
    struct Case {
        const char* path;
        bool someBytes;  // an announced length beyond the bound is refused before any byte
    } cases[] = {{"large-halves", false}, {"chunked", true}};
    // The first path announces 200000 bytes and fails on its header. The second names no length,
    // so its bytes are counted as they come and the stream fails once they pass the bound.
    for (const auto& c : cases) {
        Outcome outcome;
        Arrived arrived;
        client.stream(c.path, collect(arrived, outcome), capture(outcome));
        runUntil([&] { return outcome.done; });
        ASSERT_FALSE(outcome.result.ok()) << c.path;
        EXPECT_EQ(outcome.result.error->code, UrlError::DataLengthExceedsMaximum) << c.path;
        // The receiver never gets more than the bound, even when a piece crosses it.
        EXPECT_LE(arrived.bytes.size(), 25000u) << c.path;
        EXPECT_EQ(!arrived.bytes.empty(), c.someBytes) << c.path;
    }
}

}  // namespace
}  // namespace zarv::test
