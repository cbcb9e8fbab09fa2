#pragma once
// What the conflict screens' tests share on the UI harness: the renderer and particle classes the
// UI world does not register by itself, and the result card's widgets (a competency bar of 0 to 1,
// a roll display, a bonus display) with a wait on the virtual clock.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/RollDisplays.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace GameTests
{
inline const bool s_ConflictScreenClasses = (UILibraryTests::UIExtraClasses() =
                                                 [] {
                                                     RegisterClass_Renderer();
                                                     RegisterClass_MeshFilter();
                                                     RegisterClass_MeshRenderer();
                                                     RegisterClass_SpriteRenderer();
                                                     RegisterClass_ParticleSystem();
                                                     RegisterClass_ParticleSystemRenderer();
                                                 },
                                             true);

inline bool ConflictErrorLogged(const std::string& text)
{
    return UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, text);
}
}

namespace GameTests
{
class ConflictWidgetsTest : public GameUITests::GameUITest
{
protected:
    using GameObject = ReravUveruv::GameObject;
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    void SetUp() override
    {
        ASSERT_TRUE(s_ConflictScreenClasses);
        GameUITest::SetUp();
        RunFrames(2);
    }
    Ref<Game::AnimatedSlider> MakeBar(const Ref<GameObject>& parent = nullptr)
    {
        const Ref<GameObject> barHost = MakeRect("Bar", parent);
        const Ref<ReravUveruv::UI::Slider> slider = barHost->AddComponent<ReravUveruv::UI::Slider>();
        slider->set_maxValue(1.0f);
        const Ref<Game::AnimatedSlider> animated = barHost->AddComponent<Game::AnimatedSlider>();
        animated->slider = slider;
        return animated;
    }
    Ref<Game::Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent)->AddComponent<Game::Text::LumitextUI>(); }
    Ref<Game::ConflictChallengeRoll> MakeRoll(const Ref<GameObject>& parent = nullptr)
    {
        const Ref<GameObject> host = MakeRect("Roll", parent);
        const Ref<Game::ConflictChallengeRoll> display = host->AddComponent<Game::ConflictChallengeRoll>();
        display->rollGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        display->marker = MakeRect("Marker", host);
        display->lowText = Label("Low", host);
        display->highText = Label("High", host);
        display->valueText = Label("Value", host);
        const Ref<GameObject> badge = MakeRect("Badge", host);
        display->valueBadge = badge->AddComponent<ReravUveruv::CanvasGroup>();
        display->badgeTarget = MakeRect("BadgeTarget", host)->get_transform();
        display->badgeTarget->set_position(ReravUveruv::Vector3(0, 100, 0));
        return display;
    }
    Ref<Game::ConflictChallengeBonus> MakeBonus(const Ref<GameObject>& parent = nullptr)
    {
        const Ref<GameObject> host = MakeRect("Bonus", parent);
        const Ref<Game::ConflictChallengeBonus> display = host->AddComponent<Game::ConflictChallengeBonus>();
        display->bonusGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        display->nameText = Label("Name", host);
        display->valueText = Label("Value", host);
        display->icon = MakeRect("Icon", host)->AddComponent<ReravUveruv::UI::Image>();
        display->kind1Sprite = Sprite();
        display->kind2Sprite = Sprite();
        display->skillParticle = GameObject::New(String("SkillFx"))->AddComponent<ReravUveruv::ParticleSystem>();
        display->bonusParticle = GameObject::New(String("BonusFx"))->AddComponent<ReravUveruv::ParticleSystem>();
        display->flyTarget = MakeRect("FlyTarget", host)->get_transform();
        return display;
    }
    static Ref<ReravUveruv::Sprite> Sprite()
    {
        return ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
    }
    static Ref<Game::Bonus> BonusOf(int32_t type, int32_t value)
    {
        const Ref<Game::Bonus> b = ScriptRuntime::New<Game::Bonus>();
        b->type = type;
        b->value = value;
        b->name = String("Steady hands");
        return b;
    }
    // Frames of 10 ms until the condition holds; the seconds it took (fails past the limit).
    template <class F>
    float RunUntil(F condition, float limit = 5.0f)
    {
        float elapsed = 0.0f;
        while (!condition())
        {
            RunFrames(1, 0.01);
            elapsed += ReravUveruv::Time::get_deltaTime();
            if (elapsed > limit)
            {
                ADD_FAILURE() << "not reached in " << limit << " s";
                break;
            }
        }
        return elapsed;
    }
};
}
