#pragma once

#include <functional>

namespace svc {

// The authorisation the user gave the app for the camera, the microphone and the photo library,
// as the system reports it. Every status is NotDetermined until a test or the simulator sets it;
// asking for access grants it unless the test chose an answer.
class MediaAuthorization {
public:
    enum Status : int { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    enum class Medium { Video, Audio, PhotoLibrary };

    static Status status(Medium medium);
    static void setStatus(Medium medium, Status status);
    // The system's prompt: a status still NotDetermined becomes the chosen answer (Authorized
    // unless set), and the new status is answered. Others are answered as they are.
    static Status requestAccess(Medium medium);
    static void setRequestAnswer(Medium medium, Status answer);
    // The prompt as the audio session asks it (record permission), answered by a block: a status
    // already decided is answered before the call returns; while it is NotDetermined the prompt
    // stays on screen, and the block waits until the person answers (answerPendingRequests).
    using Answer = std::function<void(bool granted)>;
    static void requestAccess(Medium medium, Answer answer);
    // The person answers the waiting prompts of the medium: the status becomes answer and every
    // waiting block is called with it, in the order they asked.
    static void answerPendingRequests(Medium medium, Status answer);
    static size_t pendingRequestCount(Medium medium);
    static int requestCount(Medium medium);
};

}  // namespace svc
