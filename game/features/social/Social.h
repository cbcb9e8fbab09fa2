#pragma once
// The notification system's parts start-up reaches, until it lands: the notification singleton's
// reset and the item-issued listeners' reset. Each call is recorded (StandInCalls).

#include "game/ui/framework/SingletonViroZizuvadez.h"

namespace Game
{
class Notification final : public SingletonViroZizuvadez<Notification, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(Notification, ReravUveruv::ViroZizuvadez)
public:
    // Removes every listener and in-game notification and leaves every channel.
    void Reset();
};

class GameDataUpdates
{
public:
    static void Reset();
};

void RegisterSocialClasses(ScriptRuntime::ImageBuilder& image);
}
