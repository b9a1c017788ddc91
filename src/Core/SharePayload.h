#pragma once

#include <string>

#include "Core/RecordView.h"

namespace zarv {

// What a share carries (a banner's `share`, a deep link's or a web page's share request): the
// title, the description, the picture, the page address and the mini-program function.
class SharePayload : public RecordView {
public:
    using RecordView::RecordView;

    std::string title() const { return text("c"); }
    std::string description() const { return text("sdes"); }
    std::string icon() const { return text("sicon"); }
    std::string url() const { return text("url"); }
    std::string function() const { return text("sfunction"); }
    // Whether there is anything to share (an empty dictionary shares nothing).
    bool hasEntries() const { return exists() && !value_.entries().empty(); }

    // A new payload of the share fields of a request (each as sent; absent ones stay absent).
    static SharePayload from(const fnd::Value& request) {
        const fnd::Value share = fnd::Value::dictionary();
        for (const char* key : {"c", "sdes", "sfunction", "sicon", "url"})
            safeSetObject(share, safeObjectForKey(request, key), key);
        return SharePayload(share);
    }
};

}  // namespace zarv
