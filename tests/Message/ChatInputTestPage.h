#pragma once

#include <string>
#include <vector>

#include "Message/LY_UnifiedChatInputBoxView.h"
#include "Message/LY_UnifiedChatInputBoxViewDelegate.h"
#include "foundation/Value.h"
#include "ui/ViewController.h"

namespace zarv::test {

// A conversation page as far as the input bar sees it: it keeps the bar at its bottom and records
// what the bar tells it.
class ChatInputTestPage : public ui::ViewController, public LY_UnifiedChatInputBoxViewDelegate {
public:
    struct Sent {
        int kind;
        std::string data;
        fnd::Value extra;
    };
    struct Move {
        int covered;
        double seconds;
    };

    void sendMessageWhit(int kind, const std::string& data, const fnd::Value& extra) override {
        sent.push_back({kind, data, extra});
    }
    void changeTableViewBottom(int covered, double seconds) override { moves.push_back({covered, seconds}); }

    // The bar for the peer, made as the conversation page makes it.
    std::shared_ptr<LY_UnifiedChatInputBoxView> addBar(int64_t peer, int kind = 0, int64_t group = 0) {
        bar = LY_UnifiedChatInputBoxView::initWithEnum(
            AppEnvironment::top(), kind, std::dynamic_pointer_cast<LY_UnifiedChatInputBoxViewDelegate>(shared_from_this()),
            peer, group);
        view()->addSubview(bar);
        return bar;
    }

    std::shared_ptr<LY_UnifiedChatInputBoxView> bar;
    std::vector<Sent> sent;
    std::vector<Move> moves;
};

}  // namespace zarv::test
