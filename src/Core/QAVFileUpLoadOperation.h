#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Core/AppEnvironment.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVUpLoadFileModel.h"
#include "foundation/Operation.h"
#include "foundation/Timer.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "net/Socket.h"
#include "net/SocketDelegate.h"

namespace zarv {

// Uploads one file to the media upload service and hands back its record with the media id.
//
// The all-in-one check asks the API server by the file's SHA-1 whether the file is stored already;
// if not, it names the upload host, an upload id and a position. The file then goes out as one raw
// HTTP POST over a TCP socket, and the first 30 bytes of the reply tell whether it arrived ("200
// OK"). On any other outcome (another reply, a connection that cannot be made, closes early or
// stalls) the operation asks the upload host how many bytes it holds and sends the rest on a new
// connection. Resumes that bring no progress are bounded (with back-off), then the upload fails.
//
// Exactly one of the completion and failure callbacks runs, always on a later turn of the main
// loop. Runs on the main thread: add it to fnd::OperationQueue::mainQueue(). Once started, the
// operation keeps itself alive until that callback has run. Its server calls go through the facade
// of the environment it is made with.
class QAVFileUpLoadOperation : public fnd::Operation, public net::SocketDelegate, public Environmental {
public:
    using Record = std::shared_ptr<QAVUpLoadFileModel>;
    using RecordBlock = std::function<void(const Record& record)>;
    // data: what the failing server call reported (the transport error for a network failure),
    // or a dictionary {"error": text} for a failure of the upload itself.
    using FailedBlock = std::function<void(const Record& record, const fnd::Value& data)>;
    using ProgressBlock = std::function<void(const Record& record, int32_t percent)>;

    // Timeouts in seconds on the main loop's clock, and the bound on resumes without progress.
    static constexpr double kConnectTimeout = 15;
    static constexpr double kReadTimeout = 30;
    static constexpr double kStallTimeout = 30;  // sending with no byte going out
    static constexpr int kMaxResumesWithoutProgress = 3;
    static constexpr double kFirstBackOff = 1;  // doubled for each further resume without progress

    // The record's bytes (or the file Documents/UpLoadFile/<fileSha1>) are read here; an empty
    // fileSha1 is filled in with the data's SHA-1. Any callback may be empty.
    static std::shared_ptr<QAVFileUpLoadOperation> initFileUpLoadFor(std::shared_ptr<AppEnvironment> environment,
                                                                      Record record, RecordBlock allInOne,
                                                                      RecordBlock completion, FailedBlock failed,
                                                                      ProgressBlock progress);

    void setIsTopicFirstPIC(bool v) { isTopicFirstPIC_ = v; }
    const Record& record() const { return record_; }

    // Opens a new connection to "host:port", replacing the current one.
    void fileUploadWithIPAndPort(const std::string& hostPort);
    // Host and port of a "host:port" text: the host a name or an IPv4 address, the port 1 to
    // 65535; nothing for anything else.
    static std::optional<std::pair<std::string, uint16_t>> IPAndPort(const std::string& hostPort);
    // Asks the upload host how many bytes it holds and sends the rest.
    void continueUpLoadFile();
    // Finishes with success.
    void upDataFileOK();

    // The request text written before the body, for the current position. The upload host
    // serves a signed-in user alone: the stored token goes as a `token` header, as on the API
    // server (a header, never the request line, which servers and logs keep).
    std::string uploadRequestText() const;
    // "token:TOKEN\r\n" for the stored token; empty without one.
    static std::string tokenLine();

    QAVFileUpLoadOperation(std::shared_ptr<AppEnvironment> environment, Record record, RecordBlock allInOne,
                           RecordBlock completion, FailedBlock failed, ProgressBlock progress);
    ~QAVFileUpLoadOperation() override;

protected:
    void main() override;

    void didConnect(net::Socket& socket, const std::string& host, uint16_t port) override;
    void didWriteData(net::Socket& socket, int64_t tag) override;
    void didWritePartialData(net::Socket& socket, size_t length, int64_t tag) override;
    void didReadData(net::Socket& socket, const std::string& data, int64_t tag) override;
    void willDisconnectWithError(net::Socket& socket, const net::SocketError& error) override;
    void didDisconnect(net::Socket& socket, const net::SocketError& error) override;

private:
    enum class State { Created, Checking, Connecting, SendingRequest, SendingBody, ReadingReply, Resuming, Done, Failed };

    static constexpr int64_t kRequestTag = 100;
    static constexpr int64_t kBodyTag = 101;

    std::shared_ptr<QAVFileUpLoadOperation> self();
    bool isCurrent(const net::Socket& socket) const { return socket_.get() == &socket; }
    void sendAllInOne();
    void allInOneSucceeded(const fnd::Value& reply);
    void getUploadSucceeded(const fnd::Value& reply);
    // The failure callback of a server step: unless the operation has moved past `step`, it
    // notes the failure and fails the upload. It keeps the operation alive until it is answered.
    NetworkResultBlock stepFailed(State step, const char* note);
    // The connection ended without "200 OK": resume on a later turn.
    void interrupted(const std::string& why);
    void countSent(size_t bytes);
    void touch();
    void armStallTimer(double seconds);
    void dropSocket();
    void fail(const fnd::Value& data);
    void failWith(const std::string& why);
    void uploadLog(const std::string& line) const;

    Record record_;
    RecordBlock allInOne_;
    RecordBlock completion_;
    FailedBlock failed_;
    ProgressBlock progress_;
    std::string dataPath_;
    std::shared_ptr<const std::string> file_;  // the whole file; the body is file_[position_...]
    int64_t dataLength_ = 0;
    bool dataMissing_ = false;
    bool isTopicFirstPIC_ = false;

    State state_ = State::Created;
    int64_t position_ = 0;
    int64_t bytesCounted_ = 0;
    int64_t bodyCounted_ = 0;  // body bytes reported written on this connection
    int32_t lastPercent_ = 0;
    int64_t bestByte_ = -1;    // the most the upload host was known to hold
    int resumesWithoutProgress_ = 0;
    std::unique_ptr<net::Socket> socket_;
    fnd::TimerHandle stallTimer_;
    fnd::TimerHandle backOffTimer_;
    fnd::TimePoint lastActivity_{};
    std::shared_ptr<QAVFileUpLoadOperation> keepAlive_;  // from main() until the last callback
};

}  // namespace zarv
