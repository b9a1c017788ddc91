/*
 * Drives HttpClient through redirects on local HTTP and HTTPS servers, then checks what arrived at
 * the end of the chain: headers, method, body, downloaded file, or the error when a redirect is
 * refused. A test builds its chain by nesting hop URLs, so the client's first URL already holds
 * the whole route. Asynchronous calls write to an Outcome, and runUntil has to see it done before
 * the result or the servers' recordings are read. The two plain servers differ in port and so
 * stand for two origins.
 */
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "HttpTestSupport.h"
#include "TestCertificates.h"
#include "TestServers.h"
#include "ZarvTest.h"
#include "net/FormEncoding.h"
#include "net/HttpClient.h"

namespace zarv::test {
namespace {

using fnd::Value;
using net::HttpClient;
namespace UrlError = net::UrlError;

// "/hop?to=URL&code=N" answers a redirect to URL (302 unless N says otherwise) with a body of
// its own; "/land" answers what it got. Every request is recorded with its headers.
void addRoutes(TestHttpServer& server, std::mutex& mutex, std::string& lastBody) {
    // The query is already decoded here, so Location gets the target with one layer of escaping
    // removed. A nested target thus stays a valid URL for the next hop. The body is there so that
    // a client mixing it into the final answer is noticed.
    auto hop = [](const httplib::Request& req, httplib::Response& res) {
        res.status = req.has_param("code") ? std::stoi(req.get_param_value("code")) : 302;
        res.set_header("Location", req.get_param_value("to"));
        res.set_content("moved elsewhere", "text/plain");
    };
    // Runs on a server thread while the test thread may read lastBody, hence the lock. Both
    // captures are references and must stay valid while the server can still answer.
    auto land = [&mutex, &lastBody](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        lastBody = req.body;
        res.set_content("landed by " + req.method, "text/plain");
    };
    // Both routes accept GET and POST, so a client that picks the wrong method still lands, and
    // the answer's text shows which one it used.
    server.routes().Get("/hop", hop);
    server.routes().Post("/hop", hop);
    server.routes().Get("/land", land);
    server.routes().Post("/land", land);
}

// path of server that redirects to target ("/hop?to=…").
std::string hop(const TestHttpServer& server, const std::string& target, int code = 302) {
    // The target must be escaped: with a nested hop, the inner "&to=" would otherwise be read as a
    // parameter of the outer one.
    return server.baseURL("/hop?code=" + std::to_string(code) + "&to=" + net::FormEncoding::percentEscape(target));
}

std::string header(const TestHttpServer::Recorded& request, const std::string& name) {
    auto it = request.headers.find(name);
    return it == request.headers.end() ? "<none>" : it->second;
}

// Gives an empty string when the file can't be opened, so a missing download fails the comparison.
std::string redirectedFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HttpRedirectTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // Both servers write to the same lastBody_, which therefore holds the body of the latest
        // landing on either one.
        addRoutes(home_, mutex_, lastBody_);
        addRoutes(other_, mutex_, lastBody_);
        home_.start();
        other_.start();
    }

    // A request with credentials of every kind and one plain header, to an URL of home_.
    net::HttpRequest request(const std::string& url, const std::string& method = "GET") {
        net::HttpRequest r;
        r.method = method;
        r.url = url;
        r.headers = {{"Authorization", "Basic c2VjcmV0"}, {"Cookie", "session=s1"}, {"X-Trace", "t1"}};
        // The non-ASCII value makes the form encoding visible: each of the two characters becomes
        // three escaped UTF-8 bytes in the body.
        if (method == "POST") r.params = Value::dict({{"name", "小明"}});
        return r;
    }
    HttpClient client() {
        return HttpClient(home_.baseURL());
    }
    std::string lastBody() {
        std::lock_guard lock(mutex_);
        return lastBody_;
    }

    // Declared before the servers, so destroyed after them: the land handlers hold references to
    // both members.
    std::mutex mutex_;
    std::string lastBody_;
    TestHttpServer home_;
    TestHttpServer other_;  // another port of 127.0.0.1: another origin
};

TEST_F(HttpRedirectTest, CredentialsStayWithTheOriginTheyWereSetFor) {
    struct Case {
        const char* name;
        std::string url;
        bool credentialsAtLanding;
        const TestHttpServer* landing;
    } cases[] = {
        {"same origin", hop(home_, home_.baseURL("/land")), true, &home_},
        {"other port", hop(home_, other_.baseURL("/land")), false, &other_},
        {"same origin twice", hop(home_, hop(home_, home_.baseURL("/land"))), true, &home_},
        // Once the request has left its origin, the credentials do not come back with it.
        {"there and back", hop(home_, hop(other_, home_.baseURL("/land"))), false, &home_},
    };
    for (bool sync : {false, true}) {
        for (const auto& c : cases) {
            HttpClient client(home_.baseURL());
            client.setDefaultHeader("token", "secret-token");
            // home_ keeps its recordings across cases, so the count so far is the index of this
            // case's first hop. In the first round it is 0, then 2 after a hop and a landing, 3
            // after a single hop, and 6 after two hops and a landing.
            const size_t before = home_.requestCount();
            net::HttpResult result;
            if (sync) {
                result = client.fetchSync(request(c.url));
            } else {
                Outcome outcome;
                client.send(request(c.url), capture(outcome));
                runUntil([&] { return outcome.done; });
                result = outcome.result;
            }
            const std::string name = std::string(c.name) + (sync ? " (fetchSync)" : "");
            ASSERT_TRUE(result.ok()) << name << ": " << result.error->description;
            EXPECT_EQ(result.response.body, "landed by GET") << name;
            EXPECT_EQ(result.response.url, c.landing->baseURL("/land")) << name;

            // The landing is the last request its server receives, even in "there and back", where
            // home_ also served the first hop.
            auto landed = c.landing->requests().back();
            EXPECT_EQ(landed.target, "/land") << name;
            // Comparing two booleans checks both directions: present where expected, absent
            // otherwise. The token is a default header of the client, the other two belong to the
            // request, and the same rule holds for both sources.
            for (const char* credential : {"token", "Authorization", "Cookie"})
                EXPECT_EQ(header(landed, credential) != "<none>", c.credentialsAtLanding) << name << ": " << credential;
            EXPECT_EQ(header(landed, "X-Trace"), "t1") << name;
            // The first hop always carries them.
            EXPECT_EQ(header(home_.requests().at(before), "token"), "secret-token") << name;
        }
    }
}

TEST_F(HttpRedirectTest, MethodAndBodyFollowTheRedirectKind) {
    struct Case {
        int code;
        // 301, 302 and 303 turn the POST into a GET without a body; 307 and 308 repeat it
        // unchanged.
        const char* landedBy;
        bool bodyKept;
    } cases[] = {{301, "GET", false}, {302, "GET", false}, {303, "GET", false}, {307, "POST", true}, {308, "POST", true}};
    for (const auto& c : cases) {
        auto client = this->client();
        Outcome outcome;
        client.send(request(hop(home_, home_.baseURL("/land"), c.code), "POST"), capture(outcome));
        runUntil([&] { return outcome.done; });
        ASSERT_TRUE(outcome.result.ok()) << c.code;
        EXPECT_EQ(outcome.result.response.body, std::string("landed by ") + c.landedBy) << c.code;
        // The land handler stores empty bodies too, so a GET landing overwrites whatever an
        // earlier one left.
        EXPECT_EQ(lastBody(), c.bodyKept ? "name=%E5%B0%8F%E6%98%8E" : "") << c.code;
        EXPECT_EQ(header(home_.requests().back(), "Content-Type") != "<none>", c.bodyKept) << c.code;
    }
}

TEST_F(HttpRedirectTest, DownloadKeepsOnlyTheFinalBody) {
    auto client = this->client();
    const auto dest = tempDir() / "landed.txt";
    Outcome outcome;
    // The hop answers with "moved elsewhere", which must neither precede nor replace the landing's
    // text in the file.
    client.download(hop(home_, other_.baseURL("/land")), dest, capture(outcome));
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok());
    EXPECT_EQ(redirectedFileText(dest), "landed by GET");
}

TEST_F(HttpRedirectTest, RedirectsThatAreNotFollowed) {
    TestCertificateAuthority ca(tempDir());
    // Issued for the IP address because the test URLs name the host that way.
    auto certificate = ca.issueServer("tls", "IP:127.0.0.1");
    // Has to come before the first request to secure, or the handshake would fail before any
    // redirect is seen.
    ASSERT_TRUE(HttpClient::addTrustedCA(ca.certificatePath().string()));
    TestHttpServer secure(certificate.certificate, certificate.privateKey);
    std::mutex mutex;
    std::string body;
    addRoutes(secure, mutex, body);
    secure.routes().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    secure.start();

    struct Case {
        const char* name;
        std::string url;
        int64_t code;
    } cases[] = {
        {"https to http", hop(secure, other_.baseURL("/land")), UrlError::AppTransportSecurityRequiresSecureConnection},
        {"https to http on its own host", hop(secure, "http://127.0.0.1:" + std::to_string(secure.port()) + "/land"),
         UrlError::AppTransportSecurityRequiresSecureConnection},
        {"https to https to http", hop(secure, hop(secure, other_.baseURL("/land"))),
         UrlError::AppTransportSecurityRequiresSecureConnection},
        {"not http", hop(secure, "ftp://127.0.0.1/land"), UrlError::UnsupportedURL},
        {"endless", secure.baseURL("/loop"), UrlError::BadServerResponse},
    };
    for (const auto& c : cases) {
        HttpClient client(secure.baseURL());
        client.setDefaultHeader("token", "secret-token");
        Outcome outcome;
        client.get(c.url, Value(), 10, capture(outcome));
        runUntil([&] { return outcome.done; });
        ASSERT_FALSE(outcome.result.ok()) << c.name;
        EXPECT_EQ(outcome.result.error->code, c.code) << c.name;
        // The error names the URL first asked for, not the hop that was refused, so c.url serves
        // as both input and expectation.
        EXPECT_EQ(outcome.result.error->url, c.url) << c.name;
    }
    // A refused redirect must not even be tried: no request may reach the plain server. Both
    // counts are taken before the last request below, which adds two more to secure.
    EXPECT_EQ(other_.requestCount(), 0u);
    // One request for each refused hop, two for the way through https, and for "endless" the
    // request and the ten redirects followed.
    EXPECT_EQ(secure.requestCount(), 1u + 1u + 2u + 1u + 11u);

    // From https to https the request goes on, credentials and all.
    HttpClient client(secure.baseURL());
    client.setDefaultHeader("token", "secret-token");
    Outcome outcome;
    client.get(hop(secure, secure.baseURL("/land")), Value(), 10, capture(outcome));
    runUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.result.ok()) << outcome.result.error->description;
    // The last recording is the landing, so this shows the token survived the hop rather than just
    // being sent at the start.
    EXPECT_EQ(header(secure.requests().back(), "token"), "secret-token");
}

}  // namespace
}  // namespace zarv::test
