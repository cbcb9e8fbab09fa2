#pragma once
// The notification system's parts start-up reaches, until it lands: the notification singleton's
// reset and the item-issued listeners' reset. Each call is recorded (StandInCalls).

#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDictionary.h"

namespace Game
{
class Notification final : public SingletonViroZizuvadez<Notification, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(Notification, ReravUveruv::ViroZizuvadez)
public:
    // Removes every listener and in-game notification and leaves every channel.
    void Reset();
};

// A notification the device delivered: its type text and its data.
class NotificationRecord final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationRecord, ScriptingObject)
public:
    ScriptRuntime::String type;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<ScriptRuntime::String, ScriptRuntime::String>> data;
};

// The mail panel's type, until the mail screens land.
class MailPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MailPanel, UIPanel)
};

class GameDataUpdates
{
public:
    static void Reset();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
