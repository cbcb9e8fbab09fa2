#pragma once
// The queue in front of the toast popup: builders handed to the popup one at a time, each at
// least the player's toast interval after the previous, by a coroutine on the notification client.

#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <vector>

namespace Game
{
class ToastQueue
{
public:
    static constexpr float kDefaultIntervalSeconds = 1.0f;

    // Appends the builder; starts the drain unless it runs.
    static void queue(const ScriptRuntime::Ref<NotificationPopupBuilder>& builder);
    static size_t Waiting();
    static bool IsRunning();
    // The account environment's toast interval, or the default without one.
    static float IntervalSeconds();
    static ScriptRuntime::IEnumeratorRef ShowNextToast();
};
}
