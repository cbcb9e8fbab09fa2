#pragma once
// Worlds without the toast popup: each toast shown there logs that no popup is registered. Tests
// that read the toasts asked for (NotificationPopupPanel::QueuedToasts) take those lines.

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/LocalNotificationProtocol.h"

namespace GameTests
{
// Takes every "no popup" error line; how many there were.
inline int TakeToastsWithoutPopup(GameLogCapture& log)
{
    int taken = 0;
    while (log.Take(0, Game::Protocol::Toast::kNoPanelError))
        ++taken;
    return taken;
}
}
