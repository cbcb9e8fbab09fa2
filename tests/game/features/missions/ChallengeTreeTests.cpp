// The challenge tree on the UI harness's virtual clock, over a scene of four prepared columns: the
// grid addressing, the lines by row step, the end discs, the selection frame and its timing, the
// conflict camera, the lock and skill icons, the modifier arrow, the path after results, the node
// tap, the crew card's flight, and a graph with places and links the scene cannot show.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"
#include "tests/Shared/game/ships/DirectorClips.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/presentation/Presentation.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <utility>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

using TreeColours::kNegative;
using TreeColours::kPath;
using TreeColours::kPositive;
using TreeColours::kRows;

// 1 (c0 r1) -> 2 (c1 r0), 3 (c1 r1), 4 (c1 r2); 2 -> 5 (c2 r2); 3, 4 -> 6 (c2 r1); 5, 6 -> 7 (c3 r1).
// Challenge 4 is open only to a "brave" crew member.
constexpr char kGraph[] = R"([
  {"id":1,"column":0,"row":1,"skill":"Leadership","name":"Hail","child_ids":[2,3,4]},
  {"id":2,"column":1,"row":0,"skill":"Research","name":"Scan","child_ids":[5]},
  {"id":3,"column":1,"row":1,"skill":"Defense","name":"Shield","child_ids":[6]},
  {"id":4,"column":1,"row":2,"skill":"Healing","name":"Treat","child_ids":[6],"locks":[{"trait":"brave"}]},
  {"id":5,"column":2,"row":2,"skill":"Engineering","name":"Fix","child_ids":[7]},
  {"id":6,"column":2,"row":1,"skill":"Negotiation","name":"Talk","child_ids":[7],
   "critical_reward":{"claimed":false,"threshold":5}},
  {"id":7,"column":3,"row":1,"skill":"Leadership","name":"Leave"}])";

class ChallengeTreeTest : public ConflictWidgetsTest
{
protected:
    void SetUp() override
    {
        ConflictWidgetsTest::SetUp();
        ClearCustomEvents();
        panel = MakePanel<ConflictPanel>("Conflict");
        for (Skill skill : {Skill::Leadership, Skill::Research, Skill::Defense, Skill::Engineering, Skill::Negotiation, Skill::Healing})
        {
            const Ref<ReravUveruv::Sprite> icon = Sprite();
            icon->set_name(SkillUtil::ToString(skill));
            panel->skillIcons.push_back(icon);
        }
        lockIcon = Sprite();
        tree = MakeTree(4);
        RunFrames(1);
    }
    void TearDown() override
    {
        tree = nullptr;
        panel = nullptr;
        lockIcon = nullptr;
        ConflictWidgetsTest::TearDown();
    }

    static void Load(ISerializable& record, const std::string& json)
    {
        LoadStream stream(Json::Read(json), 0);
        record.Serialize(stream);
    }
    static Ref<ConflictProgress> Progress(const std::string& challenges, const std::string& results = "[]")
    {
        const Ref<ConflictProgress> progress = New<ConflictProgress>();
        Load(*progress, R"({"id":30,"starting_challenge":1,"challenges":)" + challenges + R"(,"results":)" + results + "}");
        return progress;
    }
    Ref<OwnedCrew> Crew(int32_t id, const char* traits)
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        Load(*crew, "{\"id\":" + std::to_string(id) + R"(,"skills":{},"traits":)" + traits + "}");
        return crew;
    }
    // What a sprite renderer shows, read from the engine's renderer.
    static ::SpriteRenderer& NativeOf(const Ref<ReravUveruv::SpriteRenderer>& renderer)
    {
        return *static_cast<::SpriteRenderer*>(renderer->GetCachedPtr());
    }
    static bool Shows(const Ref<ReravUveruv::SpriteRenderer>& renderer, const Ref<ReravUveruv::Sprite>& sprite)
    {
        return NativeOf(renderer).GetSprite().GetInstanceID() == (sprite ? sprite->GetInstanceID() : 0);
    }
    static Color ColorOf(const Ref<ReravUveruv::SpriteRenderer>& renderer)
    {
        const ColorRGBAf& c = NativeOf(renderer).GetColor();
        return Color(c.r, c.g, c.b, c.a);
    }
    static bool Logged(const std::string& text) { return ConflictErrorLogged(text); }
    static bool Active(const Ref<GameObject>& object) { return object->get_activeSelf(); }
    static Color DiscColor(const Ref<ChallengeNode3d>& node)
    {
        return (node->isEnd ? node->discEnd : node->disc).renderers[0]->get_material()->GetColor(String(ChallengeTreeNames::kDiscColorProperty));
    }
    static Color LineColor(const Ref<ChallengeNode3d>& node, int entry)
    {
        return ColorOf((*node->lines[size_t(entry)]->GetComponentsInChildren<ReravUveruv::SpriteRenderer>(true))[0]);
    }

    Ref<ConflictPanel> panel;
    Ref<ChallengeNodeField3d> tree;
};

// [SECTION] Grid, lines and discs
TEST_F(ChallengeTreeTest, NodesSitAtColumnTimesThreePlusRowWithLinesByRowStepAndEndDiscs)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    EXPECT_FALSE(tree->nodeFieldCamera->get_enabled()) << "disabled on wake";
    tree->ShowChallenges(*progress, {}, false);
    for (int id = 1; id <= 7; ++id)
    {
        const Ref<Challenge> challenge = progress->FindChallengeById(id);
        const Ref<ChallengeNode3d> node = tree->nodes[size_t(challenge->column * 3 + challenge->row)];
        EXPECT_EQ(tree->FindNodeById(id), node) << id;
        EXPECT_EQ(tree->GetNode(challenge.Get()), node) << id;
        EXPECT_TRUE(Active(node->get_gameObject())) << id;
    }
    int unused = 0;
    for (const auto& node : tree->nodes)
        if (!node->challenge)
        {
            ++unused;
            EXPECT_FALSE(Active(node->get_gameObject()));
        }
    EXPECT_EQ(unused, 5);

    // Row 0 to row 2 takes entry 4, the same row entry 2, row 1 to row 0 entry 1; each tinted by
    // the child's row, and only used entries are shown.
    const Ref<ChallengeNode3d> first = tree->FindNodeById(1), scan = tree->FindNodeById(2), talk = tree->FindNodeById(6);
    EXPECT_EQ(ChallengeNode3d::LineEntry(0, 2), 4);
    EXPECT_EQ(ChallengeNode3d::LineEntry(1, 1), 2);
    EXPECT_EQ(ChallengeNode3d::LineEntry(2, 5), -1);
    for (int entry = 0; entry < 5; ++entry)
    {
        EXPECT_EQ(Active(first->lines[size_t(entry)]), entry >= 1 && entry <= 3) << entry;
        EXPECT_EQ(Active(scan->lines[size_t(entry)]), entry == 4) << entry;
        EXPECT_EQ(Active(talk->lines[size_t(entry)]), entry == 2) << entry;
    }
    EXPECT_EQ(LineColor(first, 1), kRows[0]);
    EXPECT_EQ(LineColor(first, 3), kRows[2]);
    EXPECT_EQ(LineColor(scan, 4), kRows[2]);

    // The first and the last node show the end disc, the others the plain one.
    for (int id = 1; id <= 7; ++id)
    {
        const Ref<ChallengeNode3d> node = tree->FindNodeById(id);
        EXPECT_EQ(node->isEnd, id == 1 || id == 7) << id;
        EXPECT_EQ(Active(node->discEnd.root), node->isEnd) << id;
        EXPECT_EQ(Active(node->disc.root), !node->isEnd) << id;
    }
    const Ref<ConflictProgress> single = Progress(R"([{"id":9,"column":0,"row":2,"skill":"Research"}])");
    tree->ShowChallenges(*single, {}, true);
    EXPECT_TRUE(tree->FindNodeById(9)->isEnd) << "first and last at once";
    EXPECT_TRUE(Active(tree->FindNodeById(9)->discEnd.root));
    EXPECT_FALSE(Active(tree->nodes[4]->get_gameObject())) << "re-shown: the earlier nodes are hidden";
    EXPECT_FALSE(tree->FindNodeById(1));
}

TEST_F(ChallengeTreeTest, PlacesAndLinksOutsideThePreparedGridAreSkippedAndLogged)
{
    // Column 4 of a four-column scene, row 3, two challenges in one place, a self link and a child
    // in a row no line reaches: the rest is drawn.
    const Ref<ConflictProgress> progress = Progress(R"([
      {"id":1,"column":0,"row":0,"skill":"Research","child_ids":[1,2,3]},
      {"id":2,"column":1,"row":1,"skill":"Research","child_ids":[4]},
      {"id":3,"column":1,"row":5,"skill":"Research"},
      {"id":4,"column":4,"row":0,"skill":"Research"},
      {"id":5,"column":1,"row":1,"skill":"Research"},
      {"id":6,"column":-1,"row":0,"skill":"Research"}])");
    tree->ShowChallenges(*progress, {}, false);
    EXPECT_TRUE(Logged("challenge 3 at column 1, row 5 lies outside the prepared grid"));
    EXPECT_TRUE(Logged("challenge 4 at column 4, row 0 lies outside the prepared grid"));
    EXPECT_TRUE(Logged("challenge 6 at column -1, row 0 lies outside the prepared grid"));
    EXPECT_TRUE(Logged("challenge 5 at column 1, row 1 shares its place"));
    EXPECT_TRUE(Logged("challenge 1 at column 0, row 0 links to itself"));
    EXPECT_TRUE(Logged("challenge 1 links back to challenge 1")) << "the model keeps no cycle";
    EXPECT_TRUE(Logged("challenge 1 at column 0, row 0 has no line to challenge 3"));
    EXPECT_FALSE(UILibraryTests::RecordingLogHandler::Any(ReravUveruv::LogType::Error));
    EXPECT_EQ(tree->FindNodeById(1), tree->nodes[0]);
    EXPECT_EQ(tree->FindNodeById(2), tree->nodes[4]);
    EXPECT_FALSE(tree->FindNodeById(3));
    EXPECT_FALSE(tree->FindNodeById(5));
    EXPECT_TRUE(Active(tree->nodes[0]->lines[3])) << "the valid link is drawn";
    EXPECT_FALSE(Active(tree->nodes[0]->lines[2])) << "no line for the self link";
    tree->SelectChallenges(false, {progress->FindChallengeById(2)});
    tree->HideUnreachableLines(*progress, true);
    RunFrames(2);
}

// [SECTION] The selection frame and the camera
TEST_F(ChallengeTreeTest, TheFrameScalesByRowsAndTweensInHalfASecondOverTheLongerSpan)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    tree->ShowChallenges(*progress, {}, false);
    const Ref<ReravUveruv::Transform> frame = tree->selectionFrame;
    EXPECT_FLOAT_EQ(tree->frameBaseScale.y, 2.0f) << "one row of a frame made three rows high";

    tree->SelectChallenges(false, {progress->FindChallengeById(1)});
    EXPECT_EQ(frame->get_localPosition(), Vector3(0, 0, -20));
    EXPECT_EQ(frame->get_localScale(), Vector3(1, 2, 4));

    // Three stacked in column 1: framed in 0.5 / 3 s, centred on row 1, three rows high.
    EXPECT_FLOAT_EQ(ChallengeNodeField3d::FrameDuration(1, 3), 0.5f / 3.0f);
    tree->SelectChallenges(true, {progress->FindChallengeById(2), progress->FindChallengeById(3), progress->FindChallengeById(4)});
    RunFrames(5, 0.02); // 0.1 s
    EXPECT_GT(frame->get_localScale().y, 2.0f);
    EXPECT_LT(frame->get_localScale().y, 6.0f);
    RunFrames(4, 0.02); // 0.18 s
    EXPECT_EQ(frame->get_localPosition(), Vector3(20, 0, -20));
    EXPECT_EQ(frame->get_localScale(), Vector3(1, 6, 4));

    // A single one: 0.5 s.
    tree->SelectChallenges(true, {progress->FindChallengeById(5)});
    RunFrames(20, 0.02); // 0.4 s
    EXPECT_NE(frame->get_localPosition(), Vector3(40, 0, 0));
    RunFrames(6, 0.02);
    EXPECT_EQ(frame->get_localPosition(), Vector3(40, 0, 0));
    EXPECT_EQ(frame->get_localScale(), Vector3(1, 2, 4));

    tree->SelectChallenges(false, {});
    EXPECT_FALSE(Active(frame->get_gameObject()));
    tree->SelectChallenges(false, {progress->FindChallengeById(7)});
    EXPECT_TRUE(Active(frame->get_gameObject()));
}

TEST_F(ChallengeTreeTest, TheConflictCameraShiftsTenUnitsPerMissingColumn)
{
    const Vector3 target(100, 5, -7);
    struct Case
    {
        int stages;
        float x;
    };
    for (const Case c : {Case{5, 70}, Case{8, 100}, Case{1, 30}})
    {
        tree->SetConflictCamera(target, c.stages);
        EXPECT_EQ(tree->nodeFieldCamera->get_transform()->get_position(), Vector3(c.x, 5, -7)) << c.stages;
    }
}

// [SECTION] Icons, modifiers, results and paths
TEST_F(ChallengeTreeTest, ALockedChallengeShowsTheLockUntilOneCrewMemberIsNotLockedOut)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    const Ref<OwnedCrew> timid = Crew(5, "[]"), brave = Crew(6, R"(["brave"])");
    tree->ShowChallenges(*progress, {timid}, true);
    const Ref<ChallengeNode3d> treat = tree->FindNodeById(4);
    EXPECT_TRUE(Shows(treat->iconRenderer, lockIcon));
    EXPECT_TRUE(Shows(tree->FindNodeById(2)->iconRenderer, panel->FindSkillIcon(Skill::Research))) << "no locks";
    tree->UpdateChallengeIcons({timid, nullptr, brave});
    EXPECT_TRUE(Shows(treat->iconRenderer, panel->FindSkillIcon(Skill::Healing)));
    tree->UpdateChallengeIcons({});
    EXPECT_TRUE(Shows(treat->iconRenderer, lockIcon)) << "nobody given";
}

TEST_F(ChallengeTreeTest, TheModifierArrowTakesTheColourOfItsSignAndShowsFromTheNextFrame)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    tree->ShowChallenges(*progress, {}, false);
    const Ref<ChallengeNode3d> node = tree->FindNodeById(3);
    RunFrames(2);
    EXPECT_FALSE(node->ModifierShown()) << "hidden by the set-up";
    node->ShowModifier(false); // a sum below 0 lowers the difficulty
    EXPECT_EQ(ColorOf(node->modifierArrow.parts[0]), kPositive);
    EXPECT_FALSE(node->ModifierShown()) << "at the next frame";
    RunFrames(1);
    EXPECT_TRUE(node->ModifierShown());
    node->ShowModifier(true);
    EXPECT_EQ(ColorOf(node->modifierArrow.parts[0]), kNegative);
    node->HideModifier();
    RunFrames(2);
    EXPECT_FALSE(node->ModifierShown());
}

TEST_F(ChallengeTreeTest, QueuedModifiersShowOnceWithTheSignOfTheirSumAndASumOfZeroNotAtAll)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    tree->ShowChallenges(*progress, {}, false);
    panel->nodeField = tree;
    RunFrames(2);
    panel->OnModifierAdded(3, 2);
    panel->OnModifierAdded(5, 1);
    panel->OnModifierAdded(3, -3);
    panel->OnModifierAdded(5, -1);
    panel->OnModifierAdded(99, 4); // no node: nothing to show
    ASSERT_EQ(panel->GetQueuedModifiers().size(), 3u);
    EXPECT_EQ(panel->GetQueuedModifiers()[0], std::make_pair(3, -1)) << "summed in announced order";
    panel->FlushModifiers();
    EXPECT_TRUE(panel->GetQueuedModifiers().empty());
    RunFrames(1);
    EXPECT_TRUE(tree->FindNodeById(3)->ModifierShown());
    EXPECT_EQ(ColorOf(tree->FindNodeById(3)->modifierArrow.parts[0]), kPositive) << "a sum below 0 lowers the difficulty";
    EXPECT_FALSE(tree->FindNodeById(5)->ModifierShown()) << "a sum of 0";
}

TEST_F(ChallengeTreeTest, ResultsColourThePlayedPathAndHideLinesNotTaken)
{
    // Without results nothing changes.
    const Ref<ConflictProgress> fresh = Progress(kGraph);
    tree->ShowChallenges(*fresh, {}, false);
    std::vector<bool> before;
    for (const auto& node : tree->nodes)
        for (const auto& line : node->lines)
            before.push_back(Active(line));
    tree->HideUnreachableLines(*fresh, true);
    std::vector<bool> after;
    for (const auto& node : tree->nodes)
        for (const auto& line : node->lines)
            after.push_back(Active(line));
    EXPECT_EQ(before, after);

    // 1 won, 3 lost by crew 5; the last result (3) is played, so 6 and 7 lie ahead.
    const Ref<ChallengeNode3d> first = tree->FindNodeById(1), shield = tree->FindNodeById(3), scan = tree->FindNodeById(2);
    for (const Ref<ChallengeNode3d>& node : tree->nodes)
        GiveClips(node->animAD, {{ChallengeTreeNames::kNodeDesignation, ChallengeTreeNames::kResultClip, 0.5f}});
    const Ref<ConflictProgress> played = Progress(kGraph, R"([{"id":1,"crew":5,"success":true},{"id":3,"crew":5,"success":false}])");
    tree->ShowConflictProgress(*played);
    EXPECT_TRUE(Active(first->lines[2])) << "1 -> 3 taken";
    EXPECT_EQ(LineColor(first, 2), kPath);
    EXPECT_FALSE(Active(first->lines[1])) << "1 -> 2 not taken";
    EXPECT_FALSE(Active(first->lines[3])) << "1 -> 4 not taken";
    EXPECT_TRUE(Active(shield->lines[2])) << "3 -> 6 leads ahead from a played node";
    EXPECT_FALSE(Active(scan->lines[4])) << "2 -> 5: neither played";
    EXPECT_TRUE(Active(tree->FindNodeById(6)->lines[2])) << "ahead: kept";
    RunFrames(16, 1.0 / 60.0);
    EXPECT_EQ(DiscColor(first), first->successColor);
    EXPECT_EQ(DiscColor(shield), shield->failureColor);
    EXPECT_NEAR(first->iconRenderer->get_transform()->get_parent()->get_localRotation().w, 1.0f, 1e-6f) << "completed: no rotation";
    const String result(std::string(ChallengeTreeNames::kNodeDesignation) + "." + ChallengeTreeNames::kResultClip);
    for (size_t i = 0; i < tree->nodes.size(); ++i)
        EXPECT_EQ(tree->nodes[i]->animAD->anim->IsPlaying(result), tree->nodes[i] == first || tree->nodes[i] == shield)
            << "the played nodes show their result: node " << i;
}

TEST_F(ChallengeTreeTest, ANodeTapSendsAnalyticsAndTogglesTheSelection)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    tree->ShowChallenges(*progress, {}, true);
    std::vector<int32_t> tapped;
    tree->onNodeTapped = [&](Ref<Challenge> challenge) { tapped.push_back(challenge ? challenge->id : 0); };
    Click(tree->FindNodeById(2)->nodeButton->get_gameObject());
    EXPECT_TRUE(tapped.empty()) << "taps act only while the crew selection is entered";

    tree->nodeTapsEnabled = true;
    tree->tapCategory = String("Away Team");
    Click(tree->FindNodeById(2)->nodeButton->get_gameObject());
    Click(tree->FindNodeById(5)->nodeButton->get_gameObject());
    EXPECT_FALSE(tree->FindNodeById(2)->selected) << "one selected node at a time";
    EXPECT_TRUE(tree->FindNodeById(5)->selected);
    Click(tree->FindNodeById(5)->nodeButton->get_gameObject());
    EXPECT_FALSE(tree->FindNodeById(5)->selected);
    EXPECT_EQ(tapped, (std::vector<int32_t>{2, 5, 0}));
    const auto events = PendingCustomEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, ChallengeTreeNames::kNodeTapEvent);
    EXPECT_EQ(events[0].category, "Away Team");
    EXPECT_EQ(events[0].subcategory, "Scan");
    EXPECT_EQ(events[2].subcategory, "Fix");

    // A re-shown tree wires each button once.
    tree->ShowChallenges(*progress, {}, true);
    tapped.clear();
    Click(tree->FindNodeById(2)->nodeButton->get_gameObject());
    EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(ChallengeTreeTest, JackpotStarsShowForUnclaimedCriticalRewardsOutsideTheSelection)
{
    const Ref<ConflictProgress> progress = Progress(kGraph);
    tree->ShowChallenges(*progress, {}, false);
    RunFrames(2);
    EXPECT_TRUE(tree->FindNodeById(6)->rewardStar.starRenderer->get_enabled());
    EXPECT_FALSE(tree->FindNodeById(5)->rewardStar.starRenderer->get_enabled());
    tree->FindNodeById(6)->StartCoroutine(tree->FindNodeById(6)->JackpotFX());
    RunFrames(2);
    EXPECT_FALSE(tree->FindNodeById(6)->rewardStar.starRenderer->get_enabled());
    tree->ShowChallenges(*progress, {}, true);
    RunFrames(2);
    EXPECT_FALSE(tree->FindNodeById(6)->rewardStar.starRenderer->get_enabled()) << "the selection view sets the stars itself";
}

// [SECTION] The crew card's flight
TEST_F(ChallengeTreeTest, TheCrewCardFliesWithASineEaseThenShrinksAway)
{
    const Ref<GameObject> card = GameObject::New(String("Card"));
    const Ref<ChallengeCrewCard> flyer = card->AddComponent<ChallengeCrewCard>();
    const Ref<GameObject> goal = GameObject::New(String("Goal"));
    goal->get_transform()->set_position(Vector3(100, 0, 0));
    RunFrames(3, 0.1);
    flyer->AnimateTo(goal->get_transform());
    EXPECT_TRUE(flyer->IsAnimating());
    // Frame by frame: the position follows sin of the elapsed share of 0.8 s.
    float elapsed = 0.0f;
    while (flyer->state == 1)
    {
        RunFrames(1, 0.1);
        elapsed += ReravUveruv::Time::get_deltaTime();
        const float t = std::min(elapsed, 0.8f);
        EXPECT_NEAR(card->get_transform()->get_position().x, 100.0f * std::sin(t * 3.14159265f / 2.0f / 0.8f), 0.01f) << elapsed;
        ASSERT_LT(elapsed, 1.0f);
    }
    EXPECT_NEAR(elapsed, 0.8f, 0.01f);
    EXPECT_NEAR(card->get_transform()->get_position().x, 100.0f, 0.01f);
    // Then 0.3 s of shrinking in x and y.
    RunFrames(1, 0.15);
    const float shrunk = 1.0f - ReravUveruv::Time::get_deltaTime() / 0.3f;
    EXPECT_NEAR(card->get_transform()->get_localScale().x, shrunk, 0.01f);
    EXPECT_NEAR(card->get_transform()->get_localScale().y, shrunk, 0.01f);
    EXPECT_FLOAT_EQ(card->get_transform()->get_localScale().z, 1.0f);
    RunFrames(3, 0.1);
    EXPECT_FALSE(flyer->IsAnimating());
    EXPECT_FALSE(card->get_activeSelf());
    EXPECT_EQ(card->get_transform()->get_position(), Vector3(0, 0, 0));
    EXPECT_EQ(card->get_transform()->get_localScale(), Vector3(1, 1, 1));
}

// [SECTION] The background
TEST_F(ChallengeTreeTest, TheBackgroundTakesItsMaterialByNameAndTheStarsItsColour)
{
    const Ref<ReravUveruv::Material> plain = ReravUveruv::Material::New(UIMaterial()), nebula = ReravUveruv::Material::New(UIMaterial());
    plain->set_name(String("ConflictBackground"));
    nebula->set_name(String("Nebula"));
    nebula->SetColor(String(ChallengeTreeNames::kBackgroundColorProperty), Color(0.5f, 0.25f, 1, 1));
    tree->backgroundMaterials = {plain, nebula};
    tree->stars = MeshRenderer("Stars", tree->get_gameObject());
    tree->SetupBackground(true, String("Nebula"));
    EXPECT_EQ(tree->background->get_sharedMaterial()->get_name().ToUTF8(), "Nebula");
    EXPECT_EQ(tree->stars->get_material()->GetColor(String(ChallengeTreeNames::kStarTintProperty)), Color(0.5f, 0.25f, 1, 1));
    EXPECT_TRUE(tree->stars->get_gameObject()->get_activeSelf());
    tree->SetupBackground(false, String());
    EXPECT_EQ(tree->background->get_sharedMaterial()->get_name().ToUTF8(), "ConflictBackground");
    EXPECT_FALSE(tree->stars->get_gameObject()->get_activeSelf());
    tree->SetupBackground(false, String("Missing"));
    EXPECT_EQ(tree->background->get_sharedMaterial()->get_name().ToUTF8(), "ConflictBackground") << "the first one";
}
}
}
