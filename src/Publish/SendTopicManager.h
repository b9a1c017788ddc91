#pragma once

#include <atomic>
#include <memory>

namespace zarv {

// The post send queue. For now it answers the launch and the cache clearing; the queue itself
// (uploads, publishing, the send-queue database) comes with the publishing subsystem.
class SendTopicManager {
public:
    // Made on first use; dropped with the process state.
    static std::shared_ptr<SendTopicManager> sharedInstance();

    // Starts the queue unless it runs already.
    void loadWaitUpLoadFileModel();
    // Deletes every queued post, block and picture row of the send-queue database.
    void deleteTopicAllMessage();

    bool isRunning() const { return running_; }
    int deleteCount() const { return deleteCount_.load(); }

private:
    bool running_ = false;
    std::atomic<int> deleteCount_{0};
};

}  // namespace zarv
