#pragma once
// WarpButtons: the replay buttons of a quest result, until the quests' warp flow lands. The panel
// that shows them hands over the quest, its data and two ints, a close action and a response action
// (given a continuation, it hands over to the level-up panel or runs it). Set and Show are recorded
// in StandInCalls ("WarpButtons.Set(quest id, first, second)", "WarpButtons.Show").

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Quest;

class WarpButtons final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(WarpButtons, ReravUveruv::ViroZizuvadez)
public:
    using Action = std::function<void()>;
    using Response = std::function<void(Action next)>;

    void Set(ScriptRuntime::Ref<Quest> quest, ScriptRuntime::Ref<ScriptingObject> data, int32_t first, int32_t second, Action close,
             Response response);
    void Show();

    const ScriptRuntime::Ref<Quest>& GetQuest() const { return m_Quest; }
    const Action& CloseAction() const { return m_Close; }
    const Response& ResponseAction() const { return m_Response; }

private:
    ScriptRuntime::Ref<Quest> m_Quest;
    ScriptRuntime::Ref<ScriptingObject> m_Data;
    int32_t m_First = 0, m_Second = 0;
    Action m_Close;
    Response m_Response;
};

void RegisterWarpButtonClasses(ScriptRuntime::ImageBuilder& image);
}
