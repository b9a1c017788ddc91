/*
 * Uploads one file over a socket and resumes after a break. main() begins with the all-in-one
 * check, which may find the file stored already, or, for a record with a mid, by asking the host
 * how many bytes it holds. Both ways lead to fileUploadWithIPAndPort, after which the socket
 * callbacks send the request, send the body from position_ and read the reply. A break passes
 * through interrupted() back to the question about bytes. state_ decides which callbacks still
 * count, and Done and Failed are final; keepAlive_ holds the operation until one of them has been
 * reported.
 */
#include "Core/QAVFileUpLoadOperation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/QAVLogUtils.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/UploadAnswer.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/PercentEncoding.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/Utf16.h"

namespace zarv {

namespace {

// Exactly 40 lowercase hex digits pass, so a name can hold no separator or dot that would lead out
// of the upload folder. A digest in capitals is refused.
bool isSha1Name(const std::string& s) {
    return s.size() == 40 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isIPv4Like(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Expects digits and dots only, as isIPv4Like ensures; std::stoi would throw on other text. The
// loop also runs when start equals the size, so that a trailing dot yields an empty part and
// fails: in "1.2.3.4." start reaches 8, the length of the text.
bool isValidIPv4(std::string_view host) {
    int parts = 0;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        auto part = host.substr(start, end - start);
        // Three digits at most also keep std::stoi in range. Leading zeros are refused because
        // some address parsers read 010 as octal 8.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

bool isValidHostName(std::string_view host) {
    // 253 and 63 are the DNS length limits for a whole name and for one label.
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        auto label = host.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        // The cast is needed because std::isalnum is undefined for a negative char, which a byte
        // above 127 can be.
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
        start = end + 1;
    }
    return true;
}

fnd::Value errorValue(const std::string& why) { return fnd::Value::dict({{"error", why}}); }

}  // namespace

std::shared_ptr<QAVFileUpLoadOperation> QAVFileUpLoadOperation::initFileUpLoadFor(
    std::shared_ptr<AppEnvironment> environment, Record record, RecordBlock allInOne, RecordBlock completion,
    FailedBlock failed, ProgressBlock progress) {
    return std::make_shared<QAVFileUpLoadOperation>(std::move(environment), std::move(record), std::move(allInOne),
                                                    std::move(completion), std::move(failed), std::move(progress));
}

// A null record is replaced by an empty one, so the rest of the code uses record_ unchecked. Bytes
// carried by the record win over a file on disk. A file that cannot be read does not fail here:
// dataMissing_ notes it and main() reports it through the failed block.
QAVFileUpLoadOperation::QAVFileUpLoadOperation(std::shared_ptr<AppEnvironment> environment, Record record,
                                               RecordBlock allInOne, RecordBlock completion, FailedBlock failed,
                                               ProgressBlock progress)
    : Environmental(std::move(environment)),
      record_(record ? std::move(record) : std::make_shared<QAVUpLoadFileModel>()),
      allInOne_(std::move(allInOne)),
      completion_(std::move(completion)),
      failed_(std::move(failed)),
      progress_(std::move(progress)) {
    if (record_->contentData()) {
        file_ = record_->contentData();
    } else {
        // The record names a file under Documents/UpLoadFile by its SHA-1; any other name is not
        // taken as a file name.
        const std::string name = record_->fileSha1().value_or("");
        std::optional<std::string> bytes;
        if (isSha1Name(name)) {
            auto path = fnd::Files::safeJoinName(fnd::Sandbox::documents() / "UpLoadFile", name);
            if (path) {
                dataPath_ = path->string();
                bytes = fnd::Files::readFile(*path);
            }
        }
        // An unreadable file and an empty one both leave file_ empty; this flag is what tells them
        // apart.
        dataMissing_ = !bytes;
        file_ = std::make_shared<const std::string>(bytes ? std::move(*bytes) : std::string());
    }
    dataLength_ = static_cast<int64_t>(file_->size());
    // Takes effect only for bytes that came with the record: a file on disk was found by its
    // SHA-1, so the name is set already.
    if (!dataMissing_ && record_->fileSha1().value_or("").empty()) record_->setFileSha1(VOZedor::sha1(*file_));
}

QAVFileUpLoadOperation::~QAVFileUpLoadOperation() = default;

std::shared_ptr<QAVFileUpLoadOperation> QAVFileUpLoadOperation::self() {
    return std::static_pointer_cast<QAVFileUpLoadOperation>(shared_from_this());
}

void QAVFileUpLoadOperation::uploadLog(const std::string& line) const { QAVLogUtils::addLogContent(line); }

// ---- start and the all-in-one check

void QAVFileUpLoadOperation::main() {
    // The operation owns itself while requests and the socket are under way, so the caller may
    // drop its pointer. The resulting cycle is broken only by the tasks posted at the end, so a
    // new way to finish must reset keepAlive_ too. It is set before the first possible failure for
    // the same reason.
    keepAlive_ = self();
    position_ = 0;
    if (dataMissing_) return failWith("the file to upload cannot be read");
    // The all-in-one check is skipped here, and the host's byte count will replace the 0 in
    // position_.
    if (record_->mid() != 0) {
        state_ = State::Resuming;
        continueUpLoadFile();
    } else {
        sendAllInOne();
    }
}

void QAVFileUpLoadOperation::sendAllInOne() {
    state_ = State::Checking;
    auto me = self();
    env().network()->allinoneForFileSha1(
        record_->fileSha1().value_or(""), record_->fileType().value_or(""), dataLength_, isTopicFirstPIC_,
        [me](int64_t, const std::string&, const fnd::Value& reply) { me->allInOneSucceeded(reply); },
        stepFailed(State::Checking, "allinOne接口调用失败..."));
}

// Makes the failure block of one network request. step is the state the request belongs to; when
// the operation has moved on before the answer arrives, the block does nothing.
NetworkResultBlock QAVFileUpLoadOperation::stepFailed(State step, const char* note) {
    return [me = self(), step, note](int64_t, const std::string&, const fnd::Value& data) {
        if (me->state_ != step) return;
        me->uploadLog(note);
        me->fail(data);
    };
}

void QAVFileUpLoadOperation::allInOneSucceeded(const fnd::Value& reply) {
    if (state_ != State::Checking) return;
    const UploadAnswer answer(reply);
    record_->setMid(answer.mid());
    char line[96];
    std::snprintf(line, sizeof line, "allinOne接口调用成功...mid:%lld", static_cast<long long>(record_->mid()));
    uploadLog(line);

    if (answer.isStoredAlready()) {  // nothing to send
        state_ = State::Done;
        auto me = self();
        // No body is sent on this path, so countSent never runs and 100 is reported here instead.
        fnd::postMain([me] {
            if (me->progress_) me->progress_(me->record_, 100);
            if (me->completion_) me->completion_(me->record_);
            me->keepAlive_.reset();
        });
        return;
    }

    const std::string uploadip = answer.uploadIp();
    const int64_t uploadpos = answer.uploadPos();
    record_->setUpid(answer.upid());
    record_->setUploadip(uploadip);
    if (!IPAndPort(uploadip)) return failWith("the all-in-one reply names no valid upload host");
    // A position equal to the length is allowed and leaves nothing to send; a larger one would
    // start the body write past the end of file_. For 1000 bytes, 0 to 1000 pass, while -1 and
    // 1001 fail.
    if (uploadpos < 0 || uploadpos > dataLength_) return failWith("the all-in-one reply states an impossible position");
    position_ = uploadpos;
    // Later resumes are measured against this: a byte count no higher than it is no progress.
    bestByte_ = uploadpos;
    auto me = self();
    fnd::postMain([me] {
        if (me->allInOne_) me->allInOne_(me->record_);
    });
    fileUploadWithIPAndPort(uploadip);
}

// ---- connections

std::optional<std::pair<std::string, uint16_t>> QAVFileUpLoadOperation::IPAndPort(const std::string& hostPort) {
    const auto colon = hostPort.find(':');
    if (colon == std::string::npos || hostPort.find(':', colon + 1) != std::string::npos) return std::nullopt;
    const std::string host = hostPort.substr(0, colon);
    const std::string portText = hostPort.substr(colon + 1);
    if (isIPv4Like(host) ? !isValidIPv4(host) : !isValidHostName(host)) return std::nullopt;
    if (portText.empty() || portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // At most five digits are left at this point, so std::stol can neither throw nor overflow; the
    // range check then turns away 0 and 70000.
    const long port = std::stol(portText);
    if (port < 1 || port > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<uint16_t>(port));
}

void QAVFileUpLoadOperation::fileUploadWithIPAndPort(const std::string& hostPort) {
    if (state_ == State::Done || state_ == State::Failed) return;
    const auto target = IPAndPort(hostPort);
    if (!target) return failWith("no valid upload host");
    dropSocket();
    auto me = self();
    // The delegate pointer shares ownership with the operation but is passed on as a weak_ptr, so
    // the socket does not keep the operation alive.
    socket_ = std::make_unique<net::Socket>(
        std::weak_ptr<net::SocketDelegate>(std::shared_ptr<net::SocketDelegate>(me, static_cast<net::SocketDelegate*>(this))));
    // Set before connect(), because interrupted() ignores other states and a connect() that fails
    // at once has to get through to it.
    state_ = State::Connecting;
    uploadLog("准备建立socket连接");
    net::SocketError error;
    if (!socket_->connect(target->first, target->second, kConnectTimeout, &error)) interrupted(error.description);
}

// uploadpos must be the offset at which didWriteData starts the body, so both take it from
// position_, which must not change between the two writes.
std::string QAVFileUpLoadOperation::uploadRequestText() const {
    const int64_t uid = QAVLoginUtil::selfUid();
    char line[256];
    // Four 64-bit numbers of at most 20 characters each and the fixed text stay well within the
    // 256 bytes.
    std::snprintf(line, sizeof line, "uid=%lld&mid=%lld&upid=%lld&uploadpos=%lld", static_cast<long long>(uid),
                  static_cast<long long>(record_->mid()), static_cast<long long>(record_->upid()),
                  static_cast<long long>(position_));
    return "POST /quoxelupload/v2/upload.json?" + std::string(line) +
           "&upchannel=3&suffix=" + fnd::PercentEncoding::escape(record_->fileType().value_or("")) + "&folderid=-1 HTTP/1.1\r\n" +
           "Host:" + record_->uploadip().value_or("") + "\r\n" + "Content-Length:" + std::to_string(dataLength_) +
           "\r\n" + tokenLine() + "\r\n";
}

// Without a token the whole header line is left out. The blank line that ends the headers is added
// by uploadRequestText, not here.
std::string QAVFileUpLoadOperation::tokenLine() {
    const std::string token = QAVLoginUtil::selfToken();
    return token.empty() ? std::string() : "token:" + token + "\r\n";
}

void QAVFileUpLoadOperation::didConnect(net::Socket& socket, const std::string&, uint16_t) {
    if (!isCurrent(socket) || state_ != State::Connecting) return;
    // bytesCounted_ covers the whole file and so starts at the resume position, while bodyCounted_
    // covers this connection alone. With lastPercent_ back at 0, progress can step down after a
    // break, say from 80 to 51, when the host kept fewer bytes than were written.
    bytesCounted_ = position_;
    bodyCounted_ = 0;
    lastPercent_ = 0;
    state_ = State::SendingRequest;
    socket.write(uploadRequestText(), -1, kRequestTag);
    uploadLog("建立socket连接成功 开始上传文件");
    touch();
    armStallTimer(kStallTimeout);
}

// Moves from request to body and from body to reply as each write completes. The final countSent
// adds just what partial writes have not reported: for 1000 bytes resumed at 400 with 500 counted,
// 1000 - 400 - 500 = 100, which brings the total to the full length.
void QAVFileUpLoadOperation::didWriteData(net::Socket& socket, int64_t tag) {
    if (!isCurrent(socket)) return;
    fnd::Log::debug("发送");
    touch();
    if (tag == kRequestTag && state_ == State::SendingRequest) {
        state_ = State::SendingBody;
        socket.write(file_, static_cast<size_t>(position_), -1, kBodyTag);
    } else if (tag == kBodyTag && state_ == State::SendingBody) {
        // The last piece of a write is reported here rather than as a partial write.
        countSent(static_cast<size_t>(dataLength_ - position_ - bodyCounted_));
        state_ = State::ReadingReply;
        // The stall timer watches writing only; from here the read has its own timeout. The first
        // 30 bytes are enough, as didReadData looks only for the status text.
        stallTimer_.stop();
        socket.readToLength(30, kReadTimeout, kBodyTag);
    }
}

void QAVFileUpLoadOperation::didWritePartialData(net::Socket& socket, size_t length, int64_t tag) {
    if (!isCurrent(socket) || tag != kBodyTag || state_ != State::SendingBody) return;
    touch();
    countSent(length);
}

// Reports a percentage of the whole file, and only when it has risen on this connection. With 1000
// bytes resumed at 400, pieces of 5, 3 and 2 give 40, 40 and 41, and the second is not reported.
// An empty file counts as 100, which avoids a division by zero.
void QAVFileUpLoadOperation::countSent(size_t bytes) {
    bodyCounted_ += static_cast<int64_t>(bytes);
    bytesCounted_ += static_cast<int64_t>(bytes);
    const int32_t percent = dataLength_ > 0 ? static_cast<int32_t>(bytesCounted_ * 100 / dataLength_) : 100;
    if (percent <= lastPercent_) return;
    lastPercent_ = percent;
    auto me = self();
    fnd::postMain([me, percent] {
        if (me->progress_) me->progress_(me->record_, percent);
    });
}

void QAVFileUpLoadOperation::didReadData(net::Socket& socket, const std::string& data, int64_t) {
    if (!isCurrent(socket) || state_ != State::ReadingReply) return;
    const bool text = fnd::Utf16::isValidUtf8(data);
    if (text && data.find("200 OK") != std::string::npos) {
        uploadLog("文件上传成功");
        upDataFileOK();
        return;
    }
    // The 500 case differs only in its log line; any reply without 200 OK leads to a resume rather
    // than to failure.
    if (text && data.find("500 Internal") != std::string::npos) uploadLog("socket中断 从新断点续传");
    interrupted("the upload host did not accept the upload");
}

// didDisconnect may report the same break again. The first interrupted() has left the connection
// states by then, so the break is counted once.
void QAVFileUpLoadOperation::willDisconnectWithError(net::Socket& socket, const net::SocketError& error) {
    fnd::Log::debug("onSocket:willDisconnectWithError:");
    if (isCurrent(socket)) interrupted(error.description);
}

void QAVFileUpLoadOperation::didDisconnect(net::Socket& socket, const net::SocketError&) {
    if (isCurrent(socket)) interrupted("the connection closed");
}

void QAVFileUpLoadOperation::touch() { lastActivity_ = fnd::RunLoop::main().now(); }

// Sending does not restart the timer; touch() only notes the time, and the timer looks at it on
// expiry. If the limit were 60 s and the last activity 20 s old, it would be armed again for the
// remaining 40 s.
void QAVFileUpLoadOperation::armStallTimer(double seconds) {
    stallTimer_ = fnd::RunLoop::main().after(
        std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds)),
        fnd::bindWeak(this, [](QAVFileUpLoadOperation& me) {
            if (me.state_ != State::SendingRequest && me.state_ != State::SendingBody) return;
            const auto idle = std::chrono::duration<double>(fnd::RunLoop::main().now() - me.lastActivity_).count();
            if (idle >= kStallTimeout)
                me.interrupted("nothing could be sent for too long");
            else
                me.armStallTimer(kStallTimeout - idle);
        }));
}

void QAVFileUpLoadOperation::dropSocket() {
    if (!socket_) return;
    // Cleared first, so that closing the socket reports nothing back to the operation.
    socket_->setDelegate({});
    socket_.reset();
}

// ---- resuming

void QAVFileUpLoadOperation::interrupted(const std::string& why) {
    if (state_ != State::Connecting && state_ != State::SendingRequest && state_ != State::SendingBody &&
        state_ != State::ReadingReply)
        return;
    fnd::Log::info("upload interrupted: " + why);
    state_ = State::Resuming;
    stallTimer_.stop();
    // The socket is only detached here, since the caller may be one of its own callbacks or its
    // connect(); destroying it is left to the posted task.
    if (socket_) socket_->setDelegate({});
    auto me = self();
    fnd::postMain([me] {
        if (me->state_ != State::Resuming) return;
        me->dropSocket();
        me->continueUpLoadFile();
    });
}

// Asks the host for its byte count instead of relying on bytesCounted_, because bytes handed to
// the socket may never have arrived.
void QAVFileUpLoadOperation::continueUpLoadFile() {
    if (state_ == State::Done || state_ == State::Failed) return;
    state_ = State::Resuming;
    uploadLog("准备续传");
    const std::string uploadip = record_->uploadip().value_or("");
    if (!IPAndPort(uploadip)) return failWith("no valid upload host");
    auto me = self();
    env().network()->getuploadForBaseURL(
        uploadip, record_->upid(), record_->mid(), record_->fileType().value_or(""),
        [me](int64_t, const std::string&, const fnd::Value& reply) { me->getUploadSucceeded(reply); },
        stepFailed(State::Resuming, "续传信息获取失败"));
}

void QAVFileUpLoadOperation::getUploadSucceeded(const fnd::Value& reply) {
    if (state_ != State::Resuming) return;
    const UploadAnswer answer(reply);
    if (!answer.saysBytes()) return failWith("the upload host did not say how many bytes it holds");
    const int64_t byte = answer.bytes();
    if (byte < 0 || byte > dataLength_) return failWith("the upload host reports an impossible byte count");
    // Only a count above the best so far clears the counter. With a best of 400, an answer of 600
    // clears it, and 500 and then 600 again count as one and two resumes without progress.
    if (byte > bestByte_) {
        bestByte_ = byte;
        resumesWithoutProgress_ = 0;
    } else {
        ++resumesWithoutProgress_;
    }
    position_ = byte;
    // Tested before the resume limit, so a file that arrived whole succeeds even when only its
    // reply was lost.
    if (byte == dataLength_) return upDataFileOK();
    if (resumesWithoutProgress_ > kMaxResumesWithoutProgress) return failWith("the upload makes no progress");

    const std::string uploadip = record_->uploadip().value_or("");
    if (resumesWithoutProgress_ == 0) return fileUploadWithIPAndPort(uploadip);
    // The wait doubles with each resume in a row that gains nothing: kFirstBackOff, then twice and
    // four times that. After progress the connection is made at once.
    const double wait = kFirstBackOff * std::pow(2.0, resumesWithoutProgress_ - 1);
    backOffTimer_ = fnd::RunLoop::main().after(
        std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(wait)),
        fnd::bindWeak(this, [uploadip](QAVFileUpLoadOperation& me) {
            if (me.state_ == State::Resuming) me.fileUploadWithIPAndPort(uploadip);
        }));
}

// ---- the end

void QAVFileUpLoadOperation::upDataFileOK() {
    // Done is set right away although the block runs later, so callbacks arriving in between are
    // ignored and the end is reported once. The socket is dropped in the posted task because its
    // own didReadData may be the caller.
    if (state_ == State::Done || state_ == State::Failed) return;
    state_ = State::Done;
    stallTimer_.stop();
    backOffTimer_.stop();
    auto me = self();
    fnd::postMain([me] {
        me->dropSocket();
        if (me->completion_) me->completion_(me->record_);
        // me still holds the operation until this task is gone, so the reset does not destroy it
        // in the middle of the call.
        me->keepAlive_.reset();
    });
}

// data reaches the failed block unchanged: the network reply when a request failed, or a
// dictionary with the key "error" when failWith made it.
void QAVFileUpLoadOperation::fail(const fnd::Value& data) {
    if (state_ == State::Done || state_ == State::Failed) return;
    state_ = State::Failed;
    stallTimer_.stop();
    backOffTimer_.stop();
    if (socket_) socket_->setDelegate({});
    auto me = self();
    fnd::postMain([me, data] {
        me->dropSocket();
        if (me->failed_) me->failed_(me->record_, data);
        me->keepAlive_.reset();
    });
}

void QAVFileUpLoadOperation::failWith(const std::string& why) {
    fnd::Log::warn("upload failed: " + why);
    fail(errorValue(why));
}

}  // namespace zarv
