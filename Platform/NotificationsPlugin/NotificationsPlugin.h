#pragma once
// The received-notification plugin, a layer of our own: the engine's notification services report
// every local or remote notification the device delivers, and the plugin raises it as one of four
// events with its payload (text keys and values, in order): a local notification at launch, a
// local one while running, and the same two for remote ones. A notification is "at launch" until
// the application has finished launching. Events raised before a listener is installed wait for
// it. Links nothing of the engine, so that game code may link it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NotificationsPlugin
{
enum class Event
{
    LocalAtLaunch,
    Local,
    RemoteAtLaunch,
    Remote,
};

using Payload = std::vector<std::pair<std::string, std::string>>;
using Listener = std::function<void(Event, const Payload&)>;

// The entry a local notification's payload carries beside its user information.
inline constexpr const char* kLocalMarker = "local";

// Installs the listener (none: events wait) and hands it the waiting events in order.
void SetListener(Listener listener);
bool HasListener();
// A received notification; local or remote, at launch or not by the launch state.
void Received(bool local, Payload payload);
// The launch is over: later notifications arrived while running.
void FinishLaunching();
bool IsLaunching();
// Events raised and not yet delivered.
size_t Waiting();
void Reset();
}
