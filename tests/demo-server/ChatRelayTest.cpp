#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "ChatRelay.h"
#include "DemoServer.h"
#include "ZarvTest.h"
#include "foundation/Digest.h"

namespace {

using json = nlohmann::json;

constexpr const char* kSecret = "zarv-push-secret";

// The component side of a chat server on 127.0.0.1: accepts one component connection at a time,
// checks its handshake and hands out what it sends. Blocking calls with a time limit; the test's
// thread drives it.
class FakeChatServer {
public:
    FakeChatServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~FakeChatServer() {
        closeComponent();
        ::close(fd_);
    }
    int port() const { return port_; }

    // Accepts the component and answers its stream and handshake; the handshake it sent.
    std::string acceptComponent(const std::string& streamId) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return {};
        component_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        const std::string open = readUntil("'>");  // the stream's opening tag, past the XML declaration
        if (open.find("jabber:component:accept") == std::string::npos) return {};
        write("<?xml version='1.0'?><stream:stream xmlns='jabber:component:accept' "
              "xmlns:stream='http://etherx.jabber.org/streams' from='push.zarv.local' id='" + streamId + "'>");
        std::string handshake = readUntil("</handshake>");
        write("<handshake/>");
        const auto start = handshake.find("<handshake>");
        return start == std::string::npos ? std::string() : handshake.substr(start + 11, handshake.size() - start - 23);
    }
    // The next whole message stanza the component sends.
    std::string nextMessage() { return readUntil("</message>"); }
    void closeComponent() {
        if (component_ >= 0) ::close(component_);
        component_ = -1;
    }

private:
    std::string readUntil(const std::string& end) {
        char c;
        while (pending_.find(end) == std::string::npos) {
            pollfd p{component_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::recv(component_, &c, 1, 0) != 1) return {};
            pending_ += c;
        }
        const size_t cut = pending_.find(end) + end.size();
        std::string out = pending_.substr(0, cut);
        pending_.erase(0, cut);
        return out;
    }
    void write(const std::string& text) { ::send(component_, text.data(), text.size(), MSG_NOSIGNAL); }

    int fd_ = -1;
    int component_ = -1;
    int port_ = 0;
    std::string pending_;
};

std::string bodyOf(const std::string& stanza) {
    const auto start = stanza.find("<body>") + 6;
    return stanza.substr(start, stanza.find("</body>") - start);
}

class ChatRelayTest : public zarv::test::ZarvTest {};

TEST_F(ChatRelayTest, MessagesGoInOrderToTheirReceiversAndWaitForAComponentThatWentAway) {
    FakeChatServer chat;
    demo::ChatRelay::Options options;
    options.port = chat.port();
    demo::ChatRelay relay(options);
    relay.push(100086, R"({"c":"<你好> & 再见"})");
    relay.push(200852, "second");

    EXPECT_EQ(chat.acceptComponent("s1"), fnd::Digest::sha1Hex(std::string("s1") + kSecret));
    const std::string first = chat.nextMessage();
    EXPECT_NE(first.find("from='push.zarv.local' to='100086@zarv.local' type='chat'"), std::string::npos) << first;
    EXPECT_NE(first.find("<request xmlns='urn:xmpp:receipts'/>"), std::string::npos);
    EXPECT_EQ(bodyOf(first), "{&quot;c&quot;:&quot;&lt;你好&gt; &amp; 再见&quot;}");
    EXPECT_NE(chat.nextMessage().find("to='200852@zarv.local'"), std::string::npos);
    ASSERT_TRUE(relay.waitDelivered(2, std::chrono::seconds(10)));

    // The chat server restarts: the next message goes over a new component connection.
    chat.closeComponent();
    relay.push(100086, "third");
    EXPECT_EQ(chat.acceptComponent("s2"), fnd::Digest::sha1Hex(std::string("s2") + kSecret));
    EXPECT_EQ(bodyOf(chat.nextMessage()), "third");
    EXPECT_TRUE(relay.waitDelivered(3, std::chrono::seconds(10)));
}

// A private message to another demo user is kept and handed to the chat server for them, as the
// push the app reads: kind 1 with the sender, the receiver, the text and the message's id.
TEST_F(ChatRelayTest, APrivateMessageToAnotherDemoUserReachesTheChatServer) {
    FakeChatServer chat;
    demo::ChatRelay::Options chatOptions;
    chatOptions.port = chat.port();
    demo::ChatRelay relay(chatOptions);
    demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
    options.chatPush = [&relay](int64_t touid, const std::string& body) { return relay.push(touid, body); };
    demo::DemoServer server(options);
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers signedIn{{"token", "demo-mobile-7c3e1a9f52"}};
    auto sent = client.Post("/ptpmsg/sendMsg.json", signedIn,
                            httplib::Params{{"uid", "200852"}, {"touid", "100086"}, {"content", "周末一起去看展吗"}, {"type", "1"}});
    ASSERT_TRUE(sent);
    const json answer = json::parse(sent->body)["attachment"];

    chat.acceptComponent("s1");
    const std::string stanza = chat.nextMessage();
    EXPECT_NE(stanza.find("to='100086@zarv.local'"), std::string::npos);
    std::string body = bodyOf(stanza);
    for (auto [from, to] : {std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}})
        for (size_t at = body.find(from); at != std::string::npos; at = body.find(from)) body.replace(at, std::string(from).size(), to);
    const json push = json::parse(body);
    EXPECT_EQ(push["f"], 1);
    EXPECT_EQ(push["uid"], 200852);
    EXPECT_EQ(push["touid"], 100086);
    EXPECT_EQ(push["c"], "周末一起去看展吗");
    EXPECT_EQ(push["msgid"], answer["msgid"]);
    EXPECT_EQ(push["ct"], answer["ct"]);

    // Handed over, it is not fetched a second time.
    auto waiting = client.Post("/ptpmsg/getMsg.json", httplib::Headers{{"token", "demo-visitor-4f1c9a7e2b"}},
                               httplib::Params{{"uid", "100086"}});
    ASSERT_TRUE(waiting);
    json left = json::parse(waiting->body);
    for (const auto& m : left["attachment"]["datas"]) EXPECT_NE(m["msgid"], answer["msgid"]);

    // A picture goes by its media id: its sender's answer and its receiver's push both name the
    // picture's addresses, on this server.
    auto picture = client.Post("/ptpmsg/sendMsg.json", signedIn,
                               httplib::Params{{"uid", "200852"}, {"touid", "100086"}, {"excontent", "7001"}, {"type", "2"}});
    ASSERT_TRUE(picture);
    const json pictureAnswer = json::parse(picture->body)["attachment"];
    const std::string media = server.baseUrl() + "media/7001";
    EXPECT_EQ(json::parse(pictureAnswer["exc"].get<std::string>()), (json{{"big", media}, {"small", media}}));
    std::string pictureBody = bodyOf(chat.nextMessage());
    for (auto [from, to] : {std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}})
        for (size_t at = pictureBody.find(from); at != std::string::npos; at = pictureBody.find(from))
            pictureBody.replace(at, std::string(from).size(), to);
    EXPECT_EQ(json::parse(pictureBody)["exc"], pictureAnswer["exc"]);
}

// While the chat server is away, the messages waiting for it are bounded: past the bound the relay
// takes no more, and a private message it does not take waits in the state for its receiver to
// fetch, as without a chat server.
TEST_F(ChatRelayTest, MessagesPastWhatWaitsForTheChatServerWaitToBeFetched) {
    int port = 0;
    {
        FakeChatServer gone;
        port = gone.port();
    }
    demo::ChatRelay::Options chatOptions;
    chatOptions.port = port;
    demo::ChatRelay relay(chatOptions);
    for (int64_t i = 0; i < demo::ChatRelay::kMostWaiting.limit; ++i) ASSERT_TRUE(relay.push(100086, "waiting")) << i;
    EXPECT_FALSE(relay.push(100086, "one more"));

    demo::DemoServer::Options options{demo::DemoServer::defaultDataDir()};
    options.chatPush = [&relay](int64_t touid, const std::string& body) { return relay.push(touid, body); };
    demo::DemoServer server(options);
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    auto sent = client.Post("/ptpmsg/sendMsg.json", httplib::Headers{{"token", "demo-mobile-7c3e1a9f52"}},
                            httplib::Params{{"uid", "200852"}, {"touid", "100086"}, {"content", "到了吗"}, {"type", "1"}});
    ASSERT_TRUE(sent);
    const json answer = json::parse(sent->body)["attachment"];
    auto waiting = client.Post("/ptpmsg/getMsg.json", httplib::Headers{{"token", "demo-visitor-4f1c9a7e2b"}},
                               httplib::Params{{"uid", "100086"}});
    ASSERT_TRUE(waiting);
    const json left = json::parse(waiting->body);
    bool fetched = false;
    for (const auto& m : left["attachment"]["datas"]) fetched = fetched || m["msgid"] == answer["msgid"];
    EXPECT_TRUE(fetched) << waiting->body;
}

}  // namespace
