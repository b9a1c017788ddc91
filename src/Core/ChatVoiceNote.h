#pragma once

#include <cstdint>
#include <string>

#include "Core/QAVBaseModel.h"
#include "Core/RecordView.h"

namespace zarv {

// The attachment of a voice message: its length and its address (the local file's path while it
// is sending or failed).
class ChatVoiceNote : public RecordView {
public:
    using RecordView::RecordView;
    // The note a message's `excontent` holds as JSON text.
    static ChatVoiceNote fromExcontent(const fnd::Value& excontent) {
        return ChatVoiceNote(QAVBaseModel::toArrayOrNSDictionary(excontent));
    }
    // The attachment of a note recorded here, as the message stores it (pretty-printed JSON).
    static std::string excontentFor(int64_t time, const std::string& url) {
        return fnd::Value::dict({{"time", time}, {"url", url}}).toJSON(true);
    }

    // Milliseconds.
    int32_t time() const { return int32("time"); }
    std::string url() const { return text("url"); }
};

}  // namespace zarv
