#include "engine/talk_engine.h"

namespace murmex {

TalkEngine::TalkEngine(const TalkEngineDeps& deps, TalkWindow& window, MessageList& list, MessageBox& box)
    : player_(deps.keyOutput, pace_, clock_),
      talk_(TalkPorts{.window = window,
                      .list = list,
                      .sendTimer = sendTimer_,
                      .f12Poll = f12Poll_,
                      .messageBox = box,
                      .keyState = deps.keyState,
                      .random = random_,
                      .typist = player_,
                      .values = deps.values,
                      .numberFormat = deps.numberFormat,
                      .focusedWindow = deps.focusedWindow}) {
    // The names the ui's table of controls gives them, for a debugger.
    sendTimer_.setObjectName("Timer");
    f12Poll_.setObjectName("KeyCatch");
}

void TalkEngine::halt() {
    sendTimer_.disable();
    f12Poll_.disable();
    player_.abort();
}

}  // namespace murmex
