// The conflict's challenge buttons on the UI harness over the filed account's captain: the
// difficulty's colour against the reference, the card slot with and without a crew member, the
// prediction badge, the trait lock, and the enter and select animations.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictModel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/DragAndDrop.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

const Color kDefaultBadge(0.5f, 0.5f, 0.5f, 1);
const Color kImpossible(1, 0, 0, 1), kChance(1, 1, 0, 1), kSure(0, 1, 0, 1);
const Color kRaised(1, 0.5f, 0, 1), kDim(0.3f, 0.3f, 0.3f, 1), kBase(1, 1, 1, 1);

std::string Challenge(int id, int difficulty, const char* locks = "[]")
{
    const std::string d = std::to_string(difficulty);
    return R"({"id":)" + std::to_string(id) + R"(,"column":1,"row":0,"skill":"Leadership","name":"C)" + std::to_string(id) + R"(","difficulty":)" +
           d + R"(,"difficulty_by_mastery":[)" + d + "," + d + "," + d + R"(],"locks":)" + locks + "}";
}

class ConflictButtonTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ConflictScreenClasses);
        GameUITest::SetUp();
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        for (const char* key : {ConflictButtonTexts::kImpossibleKey, ConflictButtonTexts::kChanceKey, ConflictButtonTexts::kSureKey})
            SetLanguageText(key, key);
        // A rested leader reaches 15 to 25; the second one is brave.
        timid = AddCrew(5, "[]");
        brave = AddCrew(6, R"(["brave"])");
        RunFrames(2);
    }
    void TearDown() override
    {
        progress = nullptr;
        timid = brave = nullptr;
        captain = nullptr;
        GameUITest::TearDown();
    }
    Ref<OwnedCrew> AddCrew(int32_t id, const char* traits)
    {
        const Ref<OwnedCrew> crew = New<OwnedCrew>();
        Load(*crew, "{\"id\":" + std::to_string(id) + R"(,"skills":{"Leadership":{"core":10,"range_min":5,"range_max":15}},"traits":)" + traits + "}");
        if (!captain->crew)
            captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->crew->Add(crew);
        return crew;
    }
    static void Load(ISerializable& record, const std::string& json)
    {
        LoadStream stream(Json::Read(json), 0);
        record.Serialize(stream);
    }
    void MakeProgress(const std::string& crewIds)
    {
        progress = New<ConflictProgress>();
        Load(*progress, R"({"id":30,"crew":)" + crewIds + R"(,"challenges":[)" + Challenge(1, 10) + "," + Challenge(2, 20, R"([{"trait":"brave"}])") + "," +
                            Challenge(3, 30) + "," + Challenge(4, 10, R"([{"trait":"pilot"}])") + R"(],"modifiers":{"1":5,"3":-4}})");
    }
    Ref<ReravUveruv::CanvasGroup> Group(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<ReravUveruv::CanvasGroup>();
    }
    Ref<Text::LumitextUI> Label(const char* name, const Ref<GameObject>& parent) { return MakeRect(name, parent)->AddComponent<Text::LumitextUI>(); }
    Ref<ConflictButton> MakeButton()
    {
        const Ref<GameObject> host = MakeRect("ConflictButton");
        host->SetActive(false); // woken once wired
        host->get_transform()->set_localPosition(Vector3(10, 20, 0));
        const Ref<ConflictButton> b = host->AddComponent<ConflictButton>();
        b->button = MakeRect("Button", host)->AddComponent<ReravUveruv::UI::Button>();
        b->nameText = Label("Name", host);
        b->skillIcon = MakeRect("Skill", host)->AddComponent<ReravUveruv::UI::Image>();
        b->dropTarget = host->AddComponent<DropTarget>();
        b->chanceGroup = Group("Chance", host);
        b->fitGroup = Group("Fit", host);
        b->cardSlotGroup = Group("CardSlot", host);
        b->impossibleColor = kImpossible;
        b->chanceColor = kChance;
        b->sureColor = kSure;
        b->chanceGraphic = MakeRect("Badge", host)->AddComponent<ReravUveruv::UI::Image>();
        b->chanceGraphic->set_color(kDefaultBadge);
        b->chanceText = Label("BadgeText", host);
        b->rewardGroup = Group("Reward", host);
        b->lockedGroup = Group("Locked", host);
        b->traitLockGroup = Group("TraitLock", host);
        b->lockGroup = Group("Lock", host);
        b->factionLockGroup = Group("FactionLock", host);
        b->lockText = Label("LockText", host);
        b->traitLockText = Label("TraitLockText", host);
        b->difficultyText = Label("Difficulty", host);
        b->raisedColor = kRaised;
        b->dimColor = kDim;
        b->baseColor = kBase;
        b->overlayGroup = Group("Overlay", host);
        host->SetActive(true);
        return b;
    }
    // A text's colour is kept in bytes.
    static bool Near(Color a, Color b)
    {
        return std::abs(a.r - b.r) < 0.005f && std::abs(a.g - b.g) < 0.005f && std::abs(a.b - b.b) < 0.005f && std::abs(a.a - b.a) < 0.005f;
    }
    static bool Shown(const Ref<ReravUveruv::CanvasGroup>& group) { return group->get_alpha() > 0.5f; }
    static std::string TextOf(const Ref<Text::LumitextUI>& text) { return text->get_text().ToUTF8(); }

    Ref<Character> captain;
    Ref<OwnedCrew> timid, brave;
    Ref<ConflictProgress> progress;
};

// [SECTION] Difficulty, card slot and badge
TEST_F(ConflictButtonTest, TheDifficultyIsColouredAgainstTheReferenceAndTheBadgeByThePrediction)
{
    MakeProgress("[5,6]");
    const Ref<ConflictButton> button = MakeButton();
    struct Case
    {
        int32_t id;
        const char* total;
        Color colour;
        int32_t prediction;
        Color badge;
        const char* label;
    };
    for (const Case c : {Case{1, "15", kRaised, 0, kSure, ConflictButtonTexts::kSureKey}, Case{2, "20", kBase, 1, kChance, ConflictButtonTexts::kChanceKey},
                         Case{3, "26", kDim, 2, kImpossible, ConflictButtonTexts::kImpossibleKey}})
    {
        button->Show(progress, progress->FindChallengeById(c.id));
        EXPECT_EQ(TextOf(button->difficultyText), c.total) << c.id;
        EXPECT_TRUE(Near(button->difficultyText->get_color(), c.colour)) << c.id;
        EXPECT_EQ(button->chanceGraphic->get_color(), kDefaultBadge) << c.id << ": no crew member given";
        EXPECT_TRUE(Shown(button->cardSlotGroup));
        button->UpdateCardSlot(brave, MasteryLevel::Normal);
        EXPECT_EQ(progress->FindChallengeById(c.id)->CalculateRelativeDifficulty(brave, MasteryLevel::Normal), c.prediction) << c.id;
        EXPECT_EQ(button->chanceGraphic->get_color(), c.badge) << c.id;
        EXPECT_EQ(TextOf(button->chanceText), c.label) << c.id;
        EXPECT_TRUE(Shown(button->chanceGroup)) << c.id;
        EXPECT_TRUE(Shown(button->fitGroup)) << c.id;
        EXPECT_TRUE(button->button->get_interactable()) << c.id;
        EXPECT_TRUE(button->dropTarget->acceptDrops) << c.id;
    }
}

TEST_F(ConflictButtonTest, WithoutACrewMemberTheSlotShowsWhatTheCrewCanDoAndIsNeverInteractable)
{
    MakeProgress("[5,6]");
    const Ref<ConflictButton> button = MakeButton();
    struct Case
    {
        int32_t id;
        bool locked, chance, drops;
    };
    // 1: everyone can; 2: only the brave one; 4: nobody has the pilot trait.
    for (const Case c : {Case{1, false, true, true}, Case{2, true, true, true}, Case{4, true, false, false}})
    {
        button->Show(progress, progress->FindChallengeById(c.id));
        EXPECT_EQ(Shown(button->lockedGroup), c.locked) << c.id;
        EXPECT_EQ(Shown(button->chanceGroup), c.chance) << c.id;
        EXPECT_EQ(button->dropTarget->acceptDrops, c.drops) << c.id;
        EXPECT_FALSE(button->button->get_interactable()) << c.id;
        EXPECT_FALSE(Shown(button->fitGroup)) << c.id;
    }
    EXPECT_TRUE(button->NoCrewHasTrait());
    EXPECT_EQ(button->button->get_colors().get_normalColor(), kDim) << "nobody has the trait";

    // An empty crew: nobody has the trait either.
    MakeProgress("[]");
    button->Show(progress, progress->FindChallengeById(1));
    EXPECT_TRUE(button->NoCrewHasTrait());
    EXPECT_FALSE(button->GetAnyCrewCanDoIt());
    EXPECT_TRUE(button->GetAllCrewCanDoIt());
}

TEST_F(ConflictButtonTest, ACrewMemberLackingTheTraitShowsItsNameAndTheBadgeOnlyWhenAnotherCanAttempt)
{
    MakeProgress("[5,6]");
    const Ref<ConflictButton> button = MakeButton();
    button->Show(progress, progress->FindChallengeById(2));
    button->UpdateCardSlot(timid, MasteryLevel::Normal);
    EXPECT_TRUE(Shown(button->traitLockGroup));
    EXPECT_EQ(TextOf(button->traitLockText), "brave");
    EXPECT_TRUE(Shown(button->lockedGroup));
    EXPECT_TRUE(Shown(button->chanceGroup)) << "the brave one can";
    EXPECT_EQ(button->chanceGraphic->get_color(), kDefaultBadge);
    EXPECT_FALSE(button->button->get_interactable());
    EXPECT_FALSE(button->dropTarget->acceptDrops);
    EXPECT_EQ(button->button->get_colors().get_normalColor(), kBase);

    MakeProgress("[5]");
    button->Show(progress, progress->FindChallengeById(2));
    button->UpdateCardSlot(timid, MasteryLevel::Normal);
    EXPECT_TRUE(Shown(button->traitLockGroup));
    EXPECT_FALSE(Shown(button->chanceGroup)) << "nobody else";
    EXPECT_EQ(button->button->get_colors().get_normalColor(), kDim);
}

// [SECTION] Animations
TEST_F(ConflictButtonTest, ButtonsEnterFromTheLeftAndTheChosenOneRisesAfterHalfASecond)
{
    MakeProgress("[5,6]");
    const Ref<ConflictButton> chosen = MakeButton(), other = MakeButton();
    for (const Ref<ConflictButton>& b : {chosen, other})
    {
        b->Show(progress, progress->FindChallengeById(1));
        b->DoEnterAnimation();
        EXPECT_EQ(b->get_transform()->get_localPosition(), Vector3(10 - 1200, 20, 0));
    }
    RunFrames(25, 0.01);
    EXPECT_LT(chosen->get_transform()->get_localPosition().x, 10.0f);
    RunFrames(26, 0.01);
    EXPECT_EQ(chosen->get_transform()->get_localPosition(), Vector3(10, 20, 0));
    EXPECT_FALSE(chosen->IsAnimating());

    chosen->DoSelectAnimation(true);
    other->DoSelectAnimation(false);
    RunFrames(45, 0.01);
    EXPECT_EQ(chosen->get_transform()->get_localPosition(), Vector3(10, 20, 0)) << "waits half a second";
    EXPECT_LT(other->get_transform()->get_localPosition().x, 10.0f);
    RunFrames(56, 0.01);
    EXPECT_EQ(chosen->get_transform()->get_localPosition(), Vector3(10, 300, 0));
    EXPECT_EQ(other->get_transform()->get_localPosition(), Vector3(10 - 1200, 20, 0));

    // A select while one runs first brings the running one to its end.
    other->DoEnterAnimation();
    RunFrames(10, 0.01);
    other->DoSelectAnimation(false);
    EXPECT_EQ(other->get_transform()->get_localPosition(), Vector3(10, 20, 0)) << "the entry ended at home";
    RunFrames(60, 0.01);
    EXPECT_EQ(other->get_transform()->get_localPosition(), Vector3(10 - 1200, 20, 0));
}
}
}
