#pragma once
// The deep-link package, a layer of our own: it receives every link that opens or reopens the
// application (the shell's open-URL entry, the scenario's open-url line, the launch option) and
// delivers each one, with its full text, as the message "onDeeplink" to the game object named at
// initialisation. Delivery goes through the sender the shell installs (the engine's message
// queue, so a link arrives in a later frame); links that come before the initialisation wait for
// it. Links nothing of the engine.

#include <functional>
#include <string>
#include <vector>

namespace DeepLinks
{
// (object name, method name, text): queues one message to scripts.
using Sender = std::function<void(const std::string&, const std::string&, const std::string&)>;

inline constexpr const char* kMessageName = "onDeeplink";

// The shell's message queue; none installed: links are kept until one is.
void SetSender(Sender sender);
// Names the receiving object (a null text is the empty name) and delivers the waiting links.
// The second text is reserved by the package and unused.
void Init(const char* gameObjectName, const char* second);
bool IsInitialized();
// A link opened the application (null is the empty link).
void Open(const char* link);
// Links received and not yet delivered.
std::vector<std::string> Pending();
void Reset();
}

// The package's C entry, as scripts call it.
extern "C" void KorvoDeeplinks_init(const char* gameObjectName, const char* second);
