/*
 * Drives one outgoing private message through steps that hand on to one another by store, network
 * and socket callbacks. main() moves to the main thread, start() looks for a failed row of the
 * same time, and resendFound() or sendNew() leads to send(), by way of the file check and upload
 * when there is media. confirmed() or fail() then writes the row's end state. The steps share
 * pChatMessage_, the message as it stands now, and dateContent_, the bytes to upload. keepAlive_
 * holds the object between callbacks, so a path that ends has to go through finishAll().
 */
#include "Message/PrivateChatSendOperation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Core/AppEnvironment.h"
#include "Core/ChatVoiceNote.h"
#include "Core/QAVFileUpLoadOperation.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerChatMessage.h"
#include "Core/UploadAnswer.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Message/ChatLinkModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "foundation/Timer.h"
#include "foundation/UserDefaults.h"
#include "foundation/Utf16.h"

namespace zarv {

namespace {

constexpr int32_t kPrivateChatLink = 1;

// A missing or non-string default comes back as an empty text, so the result holds a value in
// either case.
std::optional<std::string> defaultsText(AppEnvironment& env, const char* key) {
    auto value = env.defaults()->objectForKey(key);
    if (value.isString()) return value.stringValue();
    return std::string();
}

}  // namespace

std::string PrivateChatSendOperation::showDownNotificationName(int64_t peer) {
    return "GetNewMessageWhitPrivate_" + std::to_string(peer) + "_ShowDown";
}

// Anything but kSendPicture maps to the sound folder, kSendText included, so callers rule out text
// first, as buildMessage() does.
std::filesystem::path PrivateChatSendOperation::mediaFolder(int32_t sendEnum) {
    return fnd::Sandbox::documents() / (sendEnum == kSendPicture ? "sendPic" : "sendSound");
}

std::shared_ptr<PrivateChatSendOperation> PrivateChatSendOperation::initSendTextContent(
    std::shared_ptr<AppEnvironment> environment, std::optional<std::string> content, int64_t toUid, int64_t time,
    const ChatSendContext& otherMessage) {
    auto op = std::make_shared<PrivateChatSendOperation>(std::move(environment), kSendText, toUid, time, otherMessage);
    op->content_ = std::move(content);
    return op;
}

std::shared_ptr<PrivateChatSendOperation> PrivateChatSendOperation::initSendPicContent(
    std::shared_ptr<AppEnvironment> environment, std::optional<std::string> data, int64_t toUid, int64_t time,
    const ChatSendContext& otherMessage) {
    auto op = std::make_shared<PrivateChatSendOperation>(std::move(environment), kSendPicture, toUid, time, otherMessage);
    // Without data the pointer stays null, which prepareMedia() tells apart from data that is
    // present but empty.
    if (data) op->dateContent_ = std::make_shared<const std::string>(std::move(*data));
    return op;
}

std::shared_ptr<PrivateChatSendOperation> PrivateChatSendOperation::initSendSoundContent(
    std::shared_ptr<AppEnvironment> environment, std::optional<std::string> data, int64_t soundTime, int64_t toUid,
    int64_t time, const ChatSendContext& otherMessage) {
    auto op = std::make_shared<PrivateChatSendOperation>(std::move(environment), kSendSound, toUid, time, otherMessage);
    if (data) op->dateContent_ = std::make_shared<const std::string>(std::move(*data));
    // Only buildMessage() reads this, to put the duration next to the file path in the voice
    // note's excontent. On a resend the stored row's excontent replaces it.
    op->soundTime_ = soundTime;
    return op;
}

PrivateChatSendOperation::PrivateChatSendOperation(std::shared_ptr<AppEnvironment> environment, int32_t sendEnum,
                                                   int64_t toUid, int64_t time, const ChatSendContext& otherMessage)
    : Environmental(std::move(environment)), sendEnum_(sendEnum), touid_(toUid), sendTime_(time), otherMessageDic_(otherMessage) {}

PrivateChatSendOperation::~PrivateChatSendOperation() = default;

// Needs the operation to be owned by a shared_ptr already, as the init functions arrange, so it
// can't be used in the constructor.
std::shared_ptr<PrivateChatSendOperation> PrivateChatSendOperation::self() {
    return std::static_pointer_cast<PrivateChatSendOperation>(shared_from_this());
}

// ---- building and the resend check

void PrivateChatSendOperation::main() {
    // Everything after this point runs on the main thread, where the store and the server answer.
    auto me = self();
    // The captured pointer keeps the operation alive until start() sets keepAlive_, even if the
    // queue drops it as soon as main() returns.
    fnd::postMain([me] { me->start(); });
}

// Runs for a resend too: resendFound() swaps the message for the stored one but still needs the
// context ids and filePathsStr_ worked out here.
void PrivateChatSendOperation::buildMessage() {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setFromUserId(QAVLoginUtil::selfUid());
    m->setToUserId(touid_);
    // The send time stands in as the id until confirmed() writes the server's. As createTime holds
    // the same number, either column identifies the unsent row.
    m->setMessageId(sendTime_);
    m->setCreateTime(sendTime_);
    m->setStatus(1);
    m->setLocal(kChatSendStateSending);
    m->setNick(defaultsText(env(), "selfnick"));
    m->setHead(defaultsText(env(), "selfhead"));
    if (otherMessageDic_.popId > 0) m->setPopId(otherMessageDic_.popId);
    if (otherMessageDic_.aId > 0) m->setAId(otherMessageDic_.aId);
    if (sendEnum_ != kSendText) {
        fnd::Files::ensureDirectory(mediaFolder(sendEnum_));
        // The name depends only on kind and send time, so a resend with the same time finds the
        // first attempt's file: a picture sent at 1001 is sendPic/1001 both times.
        filePathsStr_ = (mediaFolder(sendEnum_) / std::to_string(sendTime_)).string();
    }
    switch (sendEnum_) {
    case kSendText:
        m->setMessageType(kChatMessageTypeText);
        m->setContent(content_);
        break;
    case kSendPicture:
        m->setMessageType(kChatMessageTypePicture);
        m->setExcontent(fnd::Value(filePathsStr_));
        break;
    default:
        m->setMessageType(kChatMessageTypeVoice);
        // The row holds the local path for now; the media id replaces it in pChatMessage_ once the
        // service has the file.
        m->setExcontent(fnd::Value(ChatVoiceNote::excontentFor(soundTime_, filePathsStr_)));
        m->setSoundPlay(1);
        break;
    }
    pChatMessage_ = std::move(m);
}

void PrivateChatSendOperation::start() {
    // A deliberate cycle: the operation owns itself until finishAll() breaks it.
    keepAlive_ = self();
    buildMessage();
    auto me = self();
    // Both conditions must match for a resend. A row of the same time that is still sending or
    // already confirmed is not picked up, and the message then goes the way of a new one.
    fnd::Value select = fnd::Value::dict({{"local", kChatSendStateFailed}, {"createTime", sendTime_}});
    env().chatStore()->checkDatabaseForTableName<PrivateChatMessageModel>(
        ChatTable::PrivateMessageTable, select,
        [me](std::shared_ptr<PrivateChatMessageModel> stored, bool exists, const std::optional<std::string>&) {
            if (exists && stored) me->resendFound(stored);
            else me->sendNew();
        });
}

void PrivateChatSendOperation::resendFound(const std::shared_ptr<PrivateChatMessageModel>& stored) {
    // The first attempt's text, attachment, kind and times; the context ids are not stored.
    stored->setPopId(pChatMessage_->popId());
    // Copied before pChatMessage_ is replaced on the next line, as the freshly built message is
    // the only one that has the ids.
    stored->setAId(pChatMessage_->aId());
    pChatMessage_ = stored;
    auto me = self();
    fnd::Value select = fnd::Value::dict({{"local", kChatSendStateFailed}, {"createTime", sendTime_}});
    // The resend doesn't wait for this write; its completion only tells observers of the peer's
    // chat that the row has changed.
    env().chatStore()->updateDatabaseForTableName(
        ChatTable::PrivateMessageTable, select, fnd::Value::dict({{"local", kChatSendStateSending}}),
        [me](const std::optional<std::string>&) {
            me->env().notifications().post(showDownNotificationName(me->touid_));
        });
    pChatMessage_->setLocal(kChatSendStateSending);
    if (sendEnum_ == kSendText) return send();
    prepareMedia(true);
}

// A new message has to be in the store before anything goes out, so text is inserted here and
// media inside prepareMedia(), once its file and hash are ready.
void PrivateChatSendOperation::sendNew() {
    if (sendEnum_ == kSendText) {
        auto me = self();
        return insert([me] { me->send(); });
    }
    prepareMedia(false);
}

// ---- media

void PrivateChatSendOperation::prepareMedia(bool resend) {
    const std::filesystem::path file(filePathsStr_);
    // A file already at the path wins over the data handed in. Otherwise a new message writes its
    // data there for a later resend; if that write fails, sending goes on from memory.
    if (auto bytes = fnd::Files::readFile(file)) {
        dateContent_ = std::make_shared<const std::string>(std::move(*bytes));
    } else if (resend || !dateContent_) {
        // The file of the first attempt is gone: there is nothing to send.
        if (resend) return fail(kUploadFailed);
        dateContent_ = std::make_shared<const std::string>();
    } else if (!fnd::Files::writeFileAtomically(file, *dateContent_)) {
        fnd::Log::warn("chat send: the media file could not be written");
    }
    // Hashed after the branches above, so the sum matches the very bytes that startUpload() will
    // send.
    sha1Str_ = VOZedor::sha1(*dateContent_);
    // The row of a resend exists already; inserting it again is skipped.
    if (resend) return checkFile();
    auto me = self();
    insert([me] { me->checkFile(); });
}

// Runs the next step only when the row was stored. The conversation refresh is started first but
// not waited for.
void PrivateChatSendOperation::insert(std::function<void()> then) {
    auto me = self();
    env().chatStore()->addPrivateChatMessageForArray(
        {pChatMessage_}, [me, then = std::move(then)](const std::optional<std::string>& error) {
            if (error) {
                // No row holds the message: nothing may go out in its name.
                fnd::Log::warn("chat send: the message could not be stored: " + *error);
                return me->finishAll();
            }
            me->env().notifications().post(showDownNotificationName(me->touid_));
            me->refreshLink(nullptr);
            then();
        });
}

void PrivateChatSendOperation::checkFile() {
    auto me = self();
    const char* suffix = sendEnum_ == kSendPicture ? "png" : "aac";
    env().network()->allinoneForFileSha1(
        sha1Str_, suffix, static_cast<int64_t>(dateContent_->size()), false,
        [me](int64_t, const std::string&, const fnd::Value& reply) {
            const UploadAnswer answer(reply);
            // Kept in both cases: it becomes the message's attachment, and uploadHead() names it
            // to the upload host.
            me->MID_ = answer.mid();
            if (answer.isStoredAlready()) {
                // The service has these bytes, so the upload is skipped and the message refers to
                // them by id.
                me->pChatMessage_->setExcontent(fnd::Value(std::to_string(me->MID_)));
                return me->send();
            }
            me->upid_ = answer.upid();
            me->uploadip_ = answer.uploadIp();
            // Where the service's copy ends: the body goes on from there (a position outside the
            // file starts it over or sends nothing more).
            me->uploadpos_ = std::clamp<int64_t>(answer.uploadPos(), 0,
                                                 static_cast<int64_t>(me->dateContent_->size()));
            me->startUpload();
        },
        [me](int64_t, const std::string& message, const fnd::Value&) { me->fail(message); });
}

std::string PrivateChatSendOperation::uploadHead() const {
    // The fixed text, four 64-bit numbers of up to 20 characters and the suffix come to about 175
    // characters, so 256 is enough. The host has no such bound and is appended as a std::string.
    char line[256];
    std::snprintf(line, sizeof line,
                  "POST /quoxelupload/v2/upload.json?uid=%lld&mid=%lld&upid=%lld&upchannel=3&suffix=%s&uploadpos=%lld "
                  "HTTP/1.1\r\n",
                  static_cast<long long>(QAVLoginUtil::selfUid()), static_cast<long long>(MID_),
                  static_cast<long long>(upid_), sendEnum_ == kSendPicture ? "JPEG" : "aac",
                  static_cast<long long>(uploadpos_));
    return std::string(line) + "Host:" + uploadip_ + "\r\nContent-Length:" +
           std::to_string(dateContent_ ? dateContent_->size() : 0) + "\r\n\r\n";
}

std::string PrivateChatSendOperation::uploadHeadWithToken() const {
    std::string head = uploadHead();
    // The head ends in two CRLFs. Inserting before the last one puts the token after the
    // Content-Length line and keeps the blank line that closes the head, provided tokenLine() ends
    // in its own CRLF.
    head.insert(head.size() - 2, QAVFileUpLoadOperation::tokenLine());
    return head;
}

void PrivateChatSendOperation::startUpload() {
    const auto target = QAVFileUpLoadOperation::IPAndPort(uploadip_);
    if (!target) return uploadFailed("the file check named no upload host and port");
    fnd::Log::info("socket 创建 " + target->first + " " + std::to_string(target->second));
    auto me = self();
    // The socket gets only a weak reference, which shares the operation's ownership count; a
    // strong one would form a second cycle beside keepAlive_.
    socket_ = std::make_unique<net::Socket>(std::weak_ptr<net::SocketDelegate>(
        std::shared_ptr<net::SocketDelegate>(me, static_cast<net::SocketDelegate*>(this))));
    // Set before connecting, because the delegate methods ignore events while it is false.
    uploading_ = true;
    net::SocketError error;
    if (!socket_->connect(target->first, target->second, kSocketTimeout, &error)) uploadFailed(error.description);
}

void PrivateChatSendOperation::didConnect(net::Socket& socket, const std::string&, uint16_t) {
    // Drops events from a socket other than the current one, or that arrive after the upload has
    // ended; the other delegate methods do the same.
    if (&socket != socket_.get() || !uploading_) return;
    fnd::Log::info("准备上传 具体信息:" + uploadHead());
    socket.write(uploadHeadWithToken(), kSocketTimeout, kHeadTag);
}

void PrivateChatSendOperation::didWriteData(net::Socket& socket, int64_t tag) {
    if (&socket != socket_.get() || !uploading_) return;
    // The tag tells which write has finished: the head is followed by the body from uploadpos_,
    // the body by reading the reply. With 1000 bytes and a position of 400, the last 600 go out.
    if (tag == kHeadTag) socket.write(dateContent_, static_cast<size_t>(uploadpos_), kSocketTimeout, kBodyTag);
    else if (tag == kBodyTag) socket.readToLength(kReplyBytes, kSocketTimeout, kBodyTag);
}

void PrivateChatSendOperation::didReadData(net::Socket& socket, const std::string& data, int64_t) {
    if (&socket != socket_.get() || !uploading_) return;
    const bool text = fnd::Utf16::isValidUtf8(data);
    fnd::Log::info(std::string("onSocket:didReadData:withTag: ") + (text ? data : std::string("(not UTF-8)")));
    // A status line such as "HTTP/1.1 200 OK" takes 15 characters, so it fits in the kReplyBytes
    // read here.
    if (!text || data.find("200 OK") == std::string::npos) return uploadFailed("the upload host refused the file");
    fnd::Log::info("上传成功");
    // The flag and the delegate are cleared before the socket goes, so that closing it can't be
    // reported as a failed upload.
    uploading_ = false;
    socket_->setDelegate({});
    auto me = self();
    // Destroyed on a later turn, as this code is still running inside the socket's own callback.
    fnd::postMain([me] { me->socket_.reset(); });
    pChatMessage_->setExcontent(fnd::Value(std::to_string(MID_)));
    send();
}

void PrivateChatSendOperation::didDisconnect(net::Socket& socket, const net::SocketError& error) {
    if (&socket != socket_.get() || !uploading_) return;
    uploadFailed(error.description.empty() ? "the connection closed" : error.description);
}

// Also reached before any socket exists, when the host can't be parsed, hence the null check. The
// reason goes to the log only; the row gets kUploadFailed.
void PrivateChatSendOperation::uploadFailed(const std::string& why) {
    fnd::Log::warn("chat upload failed: " + why);
    uploading_ = false;
    if (socket_) {
        socket_->setDelegate({});
        auto me = self();
        fnd::postMain([me] { me->socket_.reset(); });
    }
    fail(kUploadFailed);
}

// ---- sending and the row's end state

void PrivateChatSendOperation::send() {
    auto me = self();
    const bool text = pChatMessage_->messageType() == kChatMessageTypeText;
    // What goes out: a text without attachment, a picture or voice note as its media id only.
    PrivateChatMessageModel outgoing = *pChatMessage_;
    if (text) outgoing.setExcontent(fnd::Value(""));
    env().network()->privateChatMessage(
        outgoing, [me](int64_t, const std::string&, const fnd::Value& reply) { me->confirmed(reply); },
        [me](int64_t, const std::string& message, const fnd::Value&) { me->fail(message); });
}

void PrivateChatSendOperation::confirmed(const fnd::Value& reply) {
    const ServerChatMessage sent(reply);
    // A reply without an id, or with id 0, counts as a failure even though the request itself
    // succeeded.
    if (!sent.hasMsgid() || sent.msgid() == 0) return fail(kSendFailed);
    fnd::Value edit = fnd::Value::dict({{"messageId", sent.msgid()}, {"local", kChatSendStateConfirmed}});
    // Time and attachment are overwritten only if the reply has them. An attachment that isn't a
    // string is stored as its JSON text.
    if (sent.hasCt()) safeSetObject(edit, sent.ct(), "createTime");
    if (const fnd::Value exc = sent.exc(); !exc.isNil())
        safeSetObject(edit, exc.isString() ? exc : fnd::Value(exc.toJSON()), "excontent");
    auto me = self();
    env().chatStore()->updatePrivateChatMessageForMessageId(
        pChatMessage_->createTime(), edit, [me](const std::optional<std::string>&) {
            me->env().notifications().post(showDownNotificationName(me->touid_));
            me->refreshLink([me] {
                // The local copy goes only after confirmation, since a failed message needs it for
                // a resend. Text has no path and skips this. The error_code overload keeps a
                // failed removal from throwing.
                if (!me->filePathsStr_.empty()) {
                    std::error_code ec;
                    std::filesystem::remove(me->filePathsStr_, ec);
                }
                me->finishAll();
            });
        });
}

void PrivateChatSendOperation::fail(const std::string& text) {
    auto me = self();
    // Only the state and the reason change. The row keeps its local path even if pChatMessage_
    // already holds a media id, and the file stays on disk, so the message can be sent again.
    fnd::Value edit = fnd::Value::dict({{"local", kChatSendStateFailed}, {"sendFailedStr", text}});
    env().chatStore()->updatePrivateChatMessageForMessageId(
        pChatMessage_->createTime(), edit, [me](const std::optional<std::string>&) {
            me->env().notifications().post(showDownNotificationName(me->touid_));
            me->refreshLink([me] { me->finishAll(); });
        });
}

// Posts the notification and goes on whatever the store reports, so a failed refresh can't stall
// the operation. An empty function means nothing waits for it.
void PrivateChatSendOperation::refreshLink(std::function<void()> then) {
    env().chatStore()->upDateLinkContentForLinkType(
        kPrivateChatLink, touid_, [me = self(), then = std::move(then)](const std::optional<std::string>&) {
            me->env().notifications().post(kChatLinkUpDateNotification);
            if (then) then();
        });
}

void PrivateChatSendOperation::finishAll() {
    // Makes a second call harmless: the release is posted once.
    if (ended_) return;
    ended_ = true;
    auto me = self();
    // Let go on a later turn: the caller may still be inside one of this operation's callbacks.
    fnd::postMain([me] { me->keepAlive_.reset(); });
}

}  // namespace zarv
