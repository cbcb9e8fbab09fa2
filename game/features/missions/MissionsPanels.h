#pragma once
// The away-mission panel's type and its opening with a quest's context, until the missions'
// screens land: only whether it is registered, entered and how it was opened is read.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class ConflictProgress;
class Quest;

// The quest a mission screen opens for.
class MissionQuestContext final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(MissionQuestContext, ScriptingObject)
public:
    ScriptRuntime::Ref<Quest> quest;

    static ScriptRuntime::Ref<MissionQuestContext> ForQuest(ScriptRuntime::Ref<Quest> quest);
};

class ConflictPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConflictPanel, UIPanel)
public:
    using UIPanel::Open;
    // Recorded; enters the registered panel and returns it (none without one).
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<ConflictProgress> conflict, ScriptRuntime::Ref<MissionQuestContext> context);
};

void RegisterMissionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
