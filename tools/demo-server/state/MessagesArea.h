#pragma once

#include "Records.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Private messages: a message sent is kept and, when its receiver is another user of the demo,
// handed to the chat server for them; the messages waiting for the signed-in user are fetched
// once (a second fetch gets only newer ones), and their number is told.
class MessagesArea {
public:
    MessagesArea(StateContext& context, Records& records) : context_(context), records_(records) {}
    void install(StateRouter& router);

private:
    Reply send(Call& call);
    Reply fetch(Call& call);
    Reply waiting(Call& call);

    StateContext& context_;
    Records& records_;
};

}  // namespace demo
