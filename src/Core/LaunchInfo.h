#pragma once

#include <cstdint>
#include <string>

#include "Core/Picture.h"
#include "Core/RecordView.h"

namespace zarv {

// The splash screen the launch information announces: its picture, the picture's SHA-1, how long
// it shows, and the goods or page a tap on it opens (the record itself is kept for that).
class SplashScreen : public RecordView {
public:
    using RecordView::RecordView;

    Picture picture() const { return Picture(object("pic")); }
    fnd::Value sha1() const { return object("sha1"); }
    // Seconds, as sent.
    double seconds() const { return real("stime"); }
};

// The chat server the launch information names (each field as sent, nil when absent).
class ChatServerInfo : public RecordView {
public:
    using RecordView::RecordView;

    fnd::Value ip() const { return object("ip"); }
    std::string ipText() const { return text("ip"); }
    fnd::Value port() const { return object("port"); }
    fnd::Value serverId() const { return object("serverid"); }
    fnd::Value xm() const { return object("xm"); }
    // The port and the server id as numbers (0 when absent).
    int32_t portNumber() const { return int32("port"); }
    int32_t serverIdNumber() const { return int32("serverid"); }
};

// The launch information the app asks for at each start: the splash screen, how Taobao goods open
// and the chat server.
class LaunchInfo : public RecordView {
public:
    using RecordView::RecordView;

    SplashScreen screen() const { return SplashScreen(object("screen")); }
    // Whether the information says how Taobao goods open, and how (1 in the Taobao app).
    bool mentionsTaobao() const { return value_.isDictionary() && value_.contains("taobao"); }
    int32_t taobaoOpenType() const { return int32("taobao"); }
    ChatServerInfo chatServer() const { return ChatServerInfo(object("xmpp")); }
    // The signature the chat's instant-message login uses: whether the information has one, and
    // the text.
    bool hasImUserSig() const { return !object("tlsig").isNil(); }
    std::string imUserSig() const { return text("tlsig"); }
    // Whether the mall's goods show (the visitor login answers this flag too).
    bool productsOnline() const { return int32("r") == 1; }
};

}  // namespace zarv
