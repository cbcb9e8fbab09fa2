#pragma once
// The events' request and panel start-up reaches, until the events' screens land: the refresh of
// all events (a POST without parameters) and the gather adventure panel's type.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
class EventMessages
{
public:
    static void RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError);
};

class GatherQuestPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(GatherQuestPanel, UIPanel)
};

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image);
}
