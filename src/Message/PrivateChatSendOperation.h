#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/AppEnvironment.h"
#include "Core/PrivateChatMessageModel.h"
#include "foundation/Operation.h"
#include "foundation/Value.h"
#include "net/Socket.h"
#include "net/SocketDelegate.h"

namespace zarv {

// Where a message was sent from, carried on it to the server: the pop-up (`popid`) and the
// campaign (`aid`) it was written in; 0 for none.
struct ChatSendContext {
    int64_t popId = 0;
    int64_t aId = 0;
};

// Sends one private message (text, picture or voice note) from the signed-in user to one peer.
//
// The message is written to the chat store in the sending state (`local` 1) first; a picture or
// voice note is kept under Documents/sendPic or Documents/sendSound (named by the send time) and
// uploaded: a file check by SHA-1 on the API server, else one raw HTTP POST of the file to the
// upload host over a TCP socket, from the position where the service's copy ends (a message sent
// again goes on where the first attempt was cut), whose first 30 reply bytes must hold "200 OK". Then
// "ptpmsg/sendMsg.json?" confirms the message: the row gets the server's id, time and attachment
// (`local` 0), or is marked failed (`local` 9) with the reason. Every change of the row posts
// "GetNewMessageWhitPrivate_<peer>_ShowDown" and, once the conversation row is refreshed,
// "ChatLinkUpDateNotification".
//
// A failed message is sent again by a new operation with no content and the failed row's time:
// the stored row supplies the text, or its file supplies the data.
//
// main() runs on the operation queue's thread and hands everything to the main thread; the
// operation keeps itself alive until its last step has run. It acts in the environment it is made
// with (its page's).
class PrivateChatSendOperation : public fnd::Operation, public net::SocketDelegate, public Environmental {
public:
    enum SendEnum : int32_t { kSendText = 0, kSendPicture = 1, kSendSound = 2 };

    static constexpr const char* kUploadFailed = "上传文件失败";
    static constexpr const char* kSendFailed = "发送失败";
    static constexpr double kSocketTimeout = 100;  // connect, write and read, seconds
    static constexpr size_t kReplyBytes = 30;

    // "GetNewMessageWhitPrivate_<peer>_ShowDown".
    static std::string showDownNotificationName(int64_t peer);
    // Documents/sendPic or Documents/sendSound.
    static std::filesystem::path mediaFolder(int32_t sendEnum);

    // otherMessage: where the text was sent from (see ChatSendContext); content and data may be
    // empty for a resend.
    static std::shared_ptr<PrivateChatSendOperation> initSendTextContent(std::shared_ptr<AppEnvironment> environment,
                                                                         std::optional<std::string> content,
                                                                         int64_t toUid, int64_t time,
                                                                         const ChatSendContext& otherMessage = {});
    static std::shared_ptr<PrivateChatSendOperation> initSendPicContent(std::shared_ptr<AppEnvironment> environment,
                                                                        std::optional<std::string> data, int64_t toUid,
                                                                        int64_t time,
                                                                        const ChatSendContext& otherMessage = {});
    static std::shared_ptr<PrivateChatSendOperation> initSendSoundContent(std::shared_ptr<AppEnvironment> environment,
                                                                          std::optional<std::string> data,
                                                                          int64_t soundTime, int64_t toUid,
                                                                          int64_t time,
                                                                          const ChatSendContext& otherMessage = {});

    PrivateChatSendOperation(std::shared_ptr<AppEnvironment> environment, int32_t sendEnum, int64_t toUid, int64_t time,
                             const ChatSendContext& otherMessage);
    ~PrivateChatSendOperation() override;

    int64_t touid() const { return touid_; }
    int64_t MID() const { return MID_; }
    int64_t upid() const { return upid_; }
    int64_t uploadpos() const { return uploadpos_; }
    const std::string& uploadip() const { return uploadip_; }

    // The head of the upload connection as the log shows it; what is written is
    // uploadHeadWithToken(), the same with the stored token as a `token` header, which the upload
    // host takes the signed-in user by (and which no log shows).
    std::string uploadHead() const;
    std::string uploadHeadWithToken() const;

protected:
    void main() override;

    void didConnect(net::Socket& socket, const std::string& host, uint16_t port) override;
    void didWriteData(net::Socket& socket, int64_t tag) override;
    void didReadData(net::Socket& socket, const std::string& data, int64_t tag) override;
    void didDisconnect(net::Socket& socket, const net::SocketError& error) override;

private:
    static constexpr int64_t kHeadTag = 100;
    static constexpr int64_t kBodyTag = 101;

    std::shared_ptr<PrivateChatSendOperation> self();
    void buildMessage();
    void start();
    void resendFound(const std::shared_ptr<PrivateChatMessageModel>& stored);
    void sendNew();
    void prepareMedia(bool resend);
    void insert(std::function<void()> then);
    void checkFile();
    void startUpload();
    void uploadFailed(const std::string& why);
    void send();
    void confirmed(const fnd::Value& reply);
    void fail(const std::string& text);
    void refreshLink(std::function<void()> then);
    void finishAll();

    int32_t sendEnum_;
    int64_t touid_;
    int64_t sendTime_;
    ChatSendContext otherMessageDic_;
    std::optional<std::string> content_;
    std::shared_ptr<const std::string> dateContent_;
    int64_t soundTime_ = 0;
    std::shared_ptr<PrivateChatMessageModel> pChatMessage_;
    std::string filePathsStr_;
    std::string sha1Str_;
    int64_t MID_ = 0;
    int64_t upid_ = 0;
    int64_t uploadpos_ = 0;
    std::string uploadip_;
    std::unique_ptr<net::Socket> socket_;
    bool uploading_ = false;
    bool ended_ = false;
    std::shared_ptr<PrivateChatSendOperation> keepAlive_;
};

}  // namespace zarv
