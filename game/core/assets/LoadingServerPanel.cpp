#include "game/core/assets/LoadingServerPanel.h"

#include "game/core/protocol/AssetsProtocol.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/GameObject.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Assets = Protocol::Assets;

void LoadingServerPrefab::Play(bool showText, bool showBackground, String text)
{
    if (label)
    {
        if (showText)
        {
            if (!text.IsNull())
                label->set_text(text);
        }
        else
            label->get_gameObject()->SetActive(false);
    }
    if (!showBackground && background)
    {
        ReravUveruv::Color color = background->get_color();
        color.a = 0.0f;
        background->set_color(color);
    }
    playing = true;
    if (!m_Animating)
        StartCoroutine(Animate());
}

void LoadingServerPrefab::Step()
{
    const int32_t count = bars ? int32_t(bars->GetLength()) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<ReravUveruv::UI::Graphic> bar = (*bars)[size_t(i)];
        if (!bar)
            continue;
        const int32_t behind = lead - i;
        const int32_t entry = behind == 0 ? Assets::kBarDarkest : behind == 1 ? Assets::kBarSecond : behind == 2 ? Assets::kBarThird
                                                                                                                  : Assets::kBarLightest;
        bar->set_color(UIColor::Get(entry));
    }
    // The lead visits 0 to n - 2: the last bar never leads.
    lead = lead + 1 > count - 2 ? 0 : lead + 1;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadingServerPrefab::Animate()
{
    m_Animating = true;
    while (playing)
    {
        Step();
        co_yield Yielders::Seconds(Assets::kBarStepSeconds);
    }
    m_Animating = false;
}

void LoadingServerPanel::Awake()
{
    layer = Assets::kLoadingServerLayer;
    UIPanel::Awake();
}

void LoadingServerPanel::OnEnable()
{
    const ScriptRuntime::WeakRef<LoadingServerPanel> self(this);
    m_Listener = ScriptRuntime::Delegate<void(bool)>::From([self](bool locked) {
        if (const Ref<LoadingServerPanel> panel = self.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            panel->OnLockChanged(locked);
    });
    UIMgr::OnUILockedChanged() += m_Listener;
}

void LoadingServerPanel::OnDisable()
{
    UIMgr::OnUILockedChanged() -= m_Listener;
    m_Listener = {};
}

void LoadingServerPanel::OnLockChanged(bool locked)
{
    if (m_Opening)
        StopCoroutine(m_Opening);
    m_Opening = nullptr;
    if (locked)
        m_Opening = StartCoroutine(OpenAfterDelay());
    else if (!m_Held)
        Close();
}

void LoadingServerPanel::Hold(float seconds, std::function<void()> expired)
{
    m_Held = true;
    m_Expired = std::move(expired);
    const uint32_t hold = ++m_Hold;
    if (seconds > 0.0f)
        StartCoroutine(HoldFor(seconds, hold));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadingServerPanel::HoldFor(float seconds, uint32_t hold)
{
    co_yield Yielders::Seconds(seconds);
    if (!m_Held || hold != m_Hold)
        co_return;
    std::function<void()> expired = std::move(m_Expired);
    EndHold();
    Close();
    if (expired)
        expired();
}

void LoadingServerPanel::EndHold()
{
    m_Held = false;
    m_Expired = nullptr;
    ++m_Hold; // a hold's timer still waiting ends at its next step
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadingServerPanel::OpenAfterDelay()
{
    co_yield Yielders::Seconds(Assets::kLoadingServerDelaySeconds);
    Open();
}

void LoadingServerPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (prefab)
        prefab->Play(true, true, String());
}

void LoadingServerPanel::OnExit()
{
    EndHold();
    if (prefab)
        prefab->playing = false;
    UIPanel::OnExit();
}

void RegisterLoadingServerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LoadingServerPrefab>("", "LoadingServerPrefab")
        .Messages()
        .Field("label", &LoadingServerPrefab::label)
        .Field("background", &LoadingServerPrefab::background)
        .Field("bars", &LoadingServerPrefab::bars)
        .Field("playing", &LoadingServerPrefab::playing);
    image.Class<LoadingServerPanel>("", "LoadingServerPanel").Messages().Field("prefab", &LoadingServerPanel::prefab);
}
}
