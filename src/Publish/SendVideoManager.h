#pragma once

#include <atomic>
#include <memory>

namespace zarv {

// The video send queue. For now it answers the launch and the cache clearing; the queue itself
// comes with the publishing subsystem.
class SendVideoManager {
public:
    // Made on first use; dropped with the process state.
    static std::shared_ptr<SendVideoManager> sharedInstance();

    // Starts the queue unless it runs already.
    void loadWaitUpLoadFileModel();
    // Removes Documents/VideoTempFile and every queued video row.
    void deleteTopicAllMessage();

    bool isRunning() const { return running_; }
    int deleteCount() const { return deleteCount_.load(); }

private:
    bool running_ = false;
    std::atomic<int> deleteCount_{0};
};

}  // namespace zarv
