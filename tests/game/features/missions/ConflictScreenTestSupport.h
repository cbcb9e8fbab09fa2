#pragma once
// What the conflict screens' tests share on the UI harness: the renderer and particle classes the
// UI world does not register by itself, and the result card's widgets (a competency bar of 0 to 1,
// a roll display, a bonus display) with a wait on the virtual clock.
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/Streams.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/RollDisplays.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/AnimatedWidgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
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
                                                     // The nodes' directors play legacy clips.
                                                     RegisterClass_Motion();
                                                     RegisterClass_AnimationClip();
                                                     RegisterClass_Animation();
                                                 },
                                             true);

inline bool ConflictErrorLogged(const std::string& text)
{
    return UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, text);
}
}

namespace GameTests
{
// The colours of a prepared node's path, modifier arrows and rows.
namespace TreeColours
{
inline const ReravUveruv::Color kPath(0.1f, 0.2f, 0.3f, 1.0f);
inline const ReravUveruv::Color kPositive(0.0f, 1.0f, 0.0f, 1.0f);
inline const ReravUveruv::Color kNegative(1.0f, 0.0f, 0.0f, 1.0f);
inline const ReravUveruv::Color kRows[3] = {ReravUveruv::Color(1, 0, 0, 1), ReravUveruv::Color(0, 1, 0, 1), ReravUveruv::Color(0, 0, 1, 1)};
}

// The game UI world with the conflict screens' parts built as a scene would hold them: the tree of
// prepared nodes (three per column), the competency bar and the roll and bonus displays.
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
    Ref<ReravUveruv::Sprite> lockIcon;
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
    Ref<ReravUveruv::Renderer> MeshRenderer(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> go = GameObject::New(String(name));
        go->get_transform()->SetParent(parent->get_transform(), false);
        const Ref<ReravUveruv::Renderer> renderer = go->AddComponent<ReravUveruv::MeshRenderer>();
        renderer->set_material(ReravUveruv::Material::New(UIMaterial()));
        return renderer;
    }
    Ref<ReravUveruv::SpriteRenderer> SpriteChild(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<GameObject> go = GameObject::New(String(name));
        go->get_transform()->SetParent(parent->get_transform(), false);
        return go->AddComponent<ReravUveruv::SpriteRenderer>();
    }
    Ref<Game::ChallengeNode3d> MakeNode(const Ref<GameObject>& parent, int index)
    {
        const Ref<GameObject> host = GameObject::New(String(("Node" + std::to_string(index)).c_str()));
        host->get_transform()->SetParent(parent->get_transform(), false);
        const Ref<Game::ChallengeNode3d> node = host->AddComponent<Game::ChallengeNode3d>();
        for (Game::Disc* d : {&node->discEnd, &node->disc})
        {
            d->root = GameObject::New(String(d == &node->disc ? "Disc" : "DiscEnd"));
            d->root->get_transform()->SetParent(host->get_transform(), false);
            d->renderers.push_back(MeshRenderer("DiscMesh", d->root));
        }
        node->selectionRenderer = MeshRenderer("Selection", host);
        const Ref<GameObject> pivot = GameObject::New(String("IconPivot"));
        pivot->get_transform()->SetParent(host->get_transform(), false);
        pivot->get_transform()->set_localRotation(ReravUveruv::Quaternion::Euler(0, 45, 0));
        node->iconRenderer = SpriteChild("Icon", pivot);
        node->lockedIcon = lockIcon;
        node->nodeButton = MakeRect("Tap", nullptr)->AddComponent<ReravUveruv::UI::Button>();
        node->pathColor = TreeColours::kPath;
        node->positiveModifierColor = TreeColours::kPositive;
        node->negativeModifierColor = TreeColours::kNegative;
        node->selectedColor = ReravUveruv::Color(1, 1, 0, 1);
        node->successColor = ReravUveruv::Color(0, 1, 0, 1);
        node->failureColor = ReravUveruv::Color(1, 0, 0, 1);
        node->rowColors.assign(std::begin(TreeColours::kRows), std::end(TreeColours::kRows));
        for (int i = 0; i < Game::ChallengeNode3d::kLineCount; ++i)
        {
            const Ref<GameObject> line = GameObject::New(String(("Line" + std::to_string(i)).c_str()));
            line->get_transform()->SetParent(host->get_transform(), false);
            SpriteChild("Dash", line)->get_gameObject()->SetActive(false); // tinted while inactive too
            node->lines.push_back(line);
        }
        node->modifierArrow.parts.push_back(SpriteChild("Arrow", host));
        node->rewardStar.starRenderer = MeshRenderer("Star", host);
        node->rewardStar.director = host->AddComponent<Game::AnimationAssistantDirector>();
        node->animAD = node->rewardStar.director;
        return node;
    }
    Ref<Game::ChallengeNodeField3d> MakeTree(int columns)
    {
        const Ref<GameObject> root = GameObject::New(String("Tree"));
        root->SetActive(false); // woken once wired, as a loaded scene
        const Ref<Game::ChallengeNodeField3d> field = root->AddComponent<Game::ChallengeNodeField3d>();
        const Ref<GameObject> cameraHost = GameObject::New(String("TreeCamera"));
        cameraHost->get_transform()->SetParent(root->get_transform(), false);
        field->nodeFieldCamera = cameraHost->AddComponent<ReravUveruv::Camera>();
        const Ref<GameObject> frame = GameObject::New(String("Frame"));
        frame->get_transform()->SetParent(root->get_transform(), false);
        frame->get_transform()->set_localScale(ReravUveruv::Vector3(1, 6, 4));
        field->selectionFrame = frame->get_transform();
        field->background = MeshRenderer("Background", root);
        for (int i = 0; i < columns * 3; ++i)
            field->nodes.push_back(MakeNode(root, i));
        root->SetActive(true);
        return field;
    }
    // An expedition mission (id 60) of phase 0 whose event (id 50, held by the filed captain, in
    // its opened phase 0 for the next hour) carries the expedition content.
    static Ref<Game::Mission> ExpeditionMission()
    {
        const Ref<Game::Character> captain = FileAccount()->character;
        const Ref<Game::GameEvent> event = ScriptRuntime::New<Game::GameEvent>();
        LoadRecord(*event, R"({"id":50,"phases":[{"id":501,"seconds_to_end":3600}],"opened_phase":0,"content":{"content_type":"ExpeditionKind","debuff_per_stack":0.25,"crew_debuffs":[]}})");
        if (!captain->events)
            captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::GameEvent>>>();
        captain->events->Add(event);
        const Ref<Game::Mission> mission = ScriptRuntime::New<Game::Mission>();
        LoadRecord(*mission, R"({"id":60,"mission_type":"Expedition","event_id":50})");
        return mission;
    }
    static void LoadRecord(Game::ISerializable& record, const std::string& json)
    {
        Game::LoadStream stream(Game::Json::Read(json), 0);
        record.Serialize(stream);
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
