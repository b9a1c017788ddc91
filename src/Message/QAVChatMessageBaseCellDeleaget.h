#pragma once

#include <memory>
#include <string>

namespace zarv {

class PrivateChatMessageModel;

// What a conversation page answers for its message rows: a failed own message is sent again.
// The other two are part of the rows' contract and are not called by the bubble rows.
class QAVChatMessageBaseCellDeleaget {
public:
    virtual ~QAVChatMessageBaseCellDeleaget() = default;
    virtual void sendAgain(const std::shared_ptr<PrivateChatMessageModel>& message) = 0;
};

}  // namespace zarv
