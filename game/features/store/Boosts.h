#pragma once
// The HUD widget that counts down the time left of the captain's boost (the StimPack record, with
// the store's records; its rules are defined with the widget).

#include "game/features/store/StoreRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
class Character;
namespace Text
{
class LumitextUI;
}

// The HUD's countdown of the captain's boost: active exactly while the boost runs. Show(true)
// follows the captain's boost changes; Show(false) stops following them and hides the widget.
// What it was last asked is kept in `shown`.
class StimPackTimer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StimPackTimer, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kTickSeconds = 1.0f;

    ScriptRuntime::Ref<Text::LumitextUI> label;
    bool shown = false;

    void Show(bool visible);
    // Also the handler of the captain's boost change: shows the time left and restarts the
    // countdown while the boost runs, else hides the widget.
    void InitializeTimer();
    void OnDestroy();

private:
    ScriptRuntime::IEnumeratorRef Countdown();
    static bool Running(const ScriptRuntime::Ref<Character>& captain);
    void Unsubscribe();

    ScriptRuntime::Ref<Character> m_Listened;
};

// The timer; after the texts it shows (the record is registered with the store's records).
void RegisterBoostClasses(ScriptRuntime::ImageBuilder& image);
}
