#pragma once
// Arbiter: the device's link to the automation server. It names the device's channel, posts every
// console line, status reply and report notice to the server without waiting, and turns messages
// for this device (pushes of the automation kind, the admin console's run-test command) into
// actions: launches, run options, heartbeats, screenshot replies and the buddy hand-shake.

#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
using LinkPairs = std::vector<std::pair<std::string, std::string>>;

class Arbiter : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Arbiter, ReravUveruv::ViroZizuvadez)
public:
    Arbiter();

    // The runner's Arbiter, or null.
    static Ref<Arbiter> Instance();

    // After sign-in: the server address and headers, the channel name, the announcement and the
    // player, then the run id and device id cleared.
    void OnReady();
    static std::string GetDeviceChannelName();

    void SendCommunication(const std::string& key, const std::string& value);
    void SendCommunication(const std::string& message);
    void SendCommunication(const LinkPairs& pairs);
    // The message text of the pairs, posted as one JSON member; never awaited.
    void SendCommunicationActual(const LinkPairs& pairs);
    // The text SendCommunicationActual posts for the pairs.
    std::string BuildMessage(const LinkPairs& pairs) const;

    // The push entry: hands the message to the runner's Arbiter while the framework is enabled.
    static void OnAutomationNotification(const std::string& message);
    void ReceiveNotification(const std::string& message);
    void ReceiveMessage(const std::string& message, bool trusted);
    // The receiving coroutine. An error that ends it leaves the runner idle, with the error posted.
    ReravUveruv::IEnumeratorRef HandleMessage(std::string message, bool trusted);
    static LinkPairs DeserializeJsonString(const std::string& text);
    std::string ReturnDetails() const;
    void Error(const std::string& description);
    void ReturnMessage() {}

    // The game's loading wait (the game adapter's); by default one frame.
    static void SetGameLoadingWait(std::function<ReravUveruv::IEnumeratorRef()> wait);
    // Sees every message's pairs as it is sent (empty function: none).
    static void SetSendObserver(std::function<void(const LinkPairs&)> observer);

    const std::string& get_GridIdentity() const { return m_GridIdentity; }
    void set_GridIdentity(std::string value) { m_GridIdentity = std::move(value); }
    const std::string& get_BuddyIdentifier() const { return m_BuddyIdentifier; }
    void set_BuddyIdentifier(std::string value) { m_BuddyIdentifier = std::move(value); }
    const std::string& get_TestRunId() const { return m_TestRunId; }
    void set_TestRunId(std::string value) { m_TestRunId = std::move(value); }
    const std::string& get_DeviceUdid() const { return m_DeviceUdid; }
    void set_DeviceUdid(std::string value) { m_DeviceUdid = std::move(value); }
    ScriptRuntime::DateTime get_LastMessage() const { return m_LastMessage; }
    void set_LastMessage(ScriptRuntime::DateTime value) { m_LastMessage = value; }
    const std::string& get_ServerAddress() const { return m_ServerAddress; }
    const std::map<std::string, std::string>& get_RequestHeaders() const { return m_RequestHeaders; }

private:
    std::string m_LastMessageText;
    std::string m_ServerAddress;
    std::map<std::string, std::string> m_RequestHeaders;
    std::string m_GridIdentity;
    std::string m_BuddyIdentifier;
    std::string m_TestRunId;
    std::string m_DeviceUdid;
    ScriptRuntime::DateTime m_LastMessage{};
};

// Clears Busy and AutomationStarted and posts the error line.
void StopLaunchWithError(const std::exception& error);
// Steps the routine; an error that ends it stops the launch with the error.
ReravUveruv::IEnumeratorRef GuardedRoutine(ReravUveruv::IEnumeratorRef routine);

void RegisterArbiterClasses(ScriptRuntime::ImageBuilder& image);
}
