#pragma once

#include <string>

#include "Core/QAVBaseModel.h"
#include "Core/RecordView.h"

namespace zarv {

// The attachment of a confirmed picture message: the addresses of the picture and its thumbnail.
// (While the message is sending or failed, the attachment is the local file's path instead.)
class ChatPictureLinks : public RecordView {
public:
    using RecordView::RecordView;
    // The links a message's `excontent` holds as JSON text.
    static ChatPictureLinks fromExcontent(const fnd::Value& excontent) {
        return ChatPictureLinks(QAVBaseModel::toArrayOrNSDictionary(excontent));
    }

    std::string big() const { return text("big"); }
    std::string small() const { return text("small"); }
};

}  // namespace zarv
