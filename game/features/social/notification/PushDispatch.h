#pragma once
// The handlers sign-in registers on the notification client: the server push dispatcher with its
// 22 rows, the client's error handler and the forced logout; and the location handler that adds or
// removes another player's visiting ship.

#include "game/features/social/notification/Notification.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <string>

namespace Game::PushHandlers
{
class Notification
{
public:
    // Runs the row of the push's type (exact match); a null or unknown type does nothing. A row's
    // fault (a bad argument, a bad format) is logged and drops the push.
    static void ProcessReceived(Game::Notification::Sender sender, ScriptRuntime::Ref<NotificationMsg> msg);
    static void ProcessError(Game::Notification::Sender sender, ScriptRuntime::String error);
    // The error panel whose both buttons bring it back: the player can only leave the game.
    static void ShowForceLogoutMessage();
    static void OnForceLogoutConfirm();

    // Row 9's text: the message with 10,000 literals and then 10,000 ones inserted at its front.
    static std::string TimingText(const std::string& message);
    // Row 11's title: the argument after the last title marker ("" without one).
    static ScriptRuntime::String TitleFromArgs(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>>& args);
    // Row 19's rule: whether the run, started at start (seconds since 1970, UTC), began before the
    // cut-off.
    static bool StartedBeforeCutOff(double startSeconds, int64_t cutOffSeconds) { return startSeconds < double(cutOffSeconds); }
    // This run's start: local now less the whole seconds since start-up, in UTC seconds since 1970.
    static double ApplicationStartSeconds();
};

class Location
{
public:
    // Adds or removes the ship of another player; our own id is ignored, an unknown action warns.
    static void ProcessLocationUpdate(Game::Notification::Sender sender, ScriptRuntime::Ref<LocationMsg> msg);
};

// Registers the push, error and location handlers on the client's lists.
void RegisterPushHandlers(Game::Notification& client);
}
