#pragma once
// The notification system's parts start-up reaches, until it lands: the notification singleton's
// reset, the item-issued listeners' reset, the launching notification records, the message of the
// day and the mail panels. Each call is recorded (StandInCalls).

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

// The message of the day: a title and its text; a text (not null) means there is a message.
class MOTD final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MOTD, ScriptingObject)
public:
    ScriptRuntime::String title;
    ScriptRuntime::String text;
};

// The message-of-the-day panel's type, until the mail screens land.
class MOTDPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(MOTDPanel, UIPanel)
};

class GameDataUpdates
{
public:
    static void Reset();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
