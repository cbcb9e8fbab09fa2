// The dilemma screen on the UI harness (frames of 20 ms): what entry shows, the entry animation's
// marks, the crew drawn per option, locked options and their notice, the choice with its failure,
// the outcome and the reward reveal, and the return to the running-voyage screen.
#include "tests/game/features/voyages/VoyagePanelTestSupport.h"

#include "game/features/items/results/RewardRevealPopup.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Math/Random.h"

#include <set>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Path = Protocol::VoyageRequest;

class VoyageDilemmaPanelTest : public VoyagePanelTest
{
protected:
    void SetUp() override
    {
        VoyagePanelTest::SetUp();
        MakeDilemmaPanel();
        AddVoyage(State::Started);
        ReravUveruv::Random::set_seed(3);
    }
    // The voyage's dilemma with options of the skill keys (a "!" before a key locks the option).
    Ref<Dilemma> Pose(const std::vector<std::string>& skills, int lootQuantities = 0)
    {
        const Ref<Dilemma> dilemma = ScriptRuntime::New<Dilemma>();
        dilemma->id = 31;
        dilemma->title = String("Derelict");
        dilemma->text = String("A derelict drifts ahead.");
        dilemma->imageName = String("derelict");
        for (size_t j = 0; j < skills.size(); ++j)
        {
            const Ref<DilemmaResolution> resolution = ScriptRuntime::New<DilemmaResolution>();
            const bool locked = skills[j][0] == '!';
            resolution->locked = locked;
            resolution->skill = String(locked ? skills[j].substr(1) : skills[j]);
            resolution->option = String("Option " + std::to_string(j));
            resolution->outcome = String("Outcome " + std::to_string(j));
            dilemma->resolutions->Add(resolution);
        }
        dilemma->rewards = ScriptRuntime::New<Rewards>();
        dilemma->rewards->loot = ScriptRuntime::New<Reward::List>();
        for (int i = 0; i < lootQuantities; ++i)
        {
            const Ref<Reward> reward = ScriptRuntime::New<Reward>();
            reward->quantity = i == 1 ? 0 : 5; // the second is passed over
            reward->rarity = 3;
            dilemma->rewards->loot->Add(reward);
        }
        voyage->dilemma = dilemma;
        return dilemma;
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<VoyageDilemmaPanel>();
        RunFrames(1, kFrame);
    }
    // Entered, and the entry's reveal over: the options can be pressed.
    void EnterRevealed()
    {
        Enter();
        for (int frame = 0; frame < 200 && !Shown(dilemmaPanel->animation->RevealGroup); ++frame)
            RunFrames(1, kFrame);
    }
    static std::string Key(int skill) { return SkillUtil::ToString(Skill(skill)).ToUTF8(); }
    static std::string PathOf(const Ref<WebSprite>& sprite)
    {
        return sprite && sprite->get_ImageRef() ? sprite->get_ImageRef()->path.ToUTF8() : std::string("<none>");
    }
};

TEST_F(VoyageDilemmaPanelTest, EntryShowsTheFirstSeatAndThePictureWithTwoOptionsHidingTheThird)
{
    Pose({Key(1), Key(3)});
    Enter();
    EXPECT_EQ(dilemmaPanel->get_Layer(), 6);
    EXPECT_EQ(PathOf(dilemmaPanel->MainCrewImage), "portrait_101");
    const std::string picture = FormatText(Protocol::VoyageScreen::kDilemmaImageFormat, {String("derelict")}).ToUTF8();
    EXPECT_EQ(PathOf(dilemmaPanel->DilemmaImageA), picture);
    EXPECT_EQ(PathOf(dilemmaPanel->DilemmaImageB), picture);
    EXPECT_EQ(TextOf(dilemmaPanel->BodyText->get_gameObject()), "A derelict drifts ahead.");
    EXPECT_EQ(TextOf(dilemmaPanel->OptionTexts[1]->get_gameObject()), "Option 1");
    EXPECT_EQ(PathOf(dilemmaPanel->OptionCrewImages[0]), "second_101");
    EXPECT_EQ(PathOf(dilemmaPanel->OptionCrewImages[1]), "second_102");
    EXPECT_TRUE(Shown(dilemmaPanel->OptionRoots[0]));
    EXPECT_TRUE(Shown(dilemmaPanel->OptionRoots[1]));
    EXPECT_FALSE(Shown(dilemmaPanel->OptionRoots[2]));
    EXPECT_FALSE(Shown(dilemmaPanel->LockedOptionButtons[2]));
    EXPECT_FALSE(dilemmaPanel->OptionRoots[2]->get_transform()->get_parent()->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(Shown(dilemmaPanel->ResolutionObjectA));
    EXPECT_FALSE(Shown(dilemmaPanel->LockedNotice));
}

TEST_F(VoyageDilemmaPanelTest, MoreThanThreeOptionsShowThree)
{
    Pose({Key(1), Key(1), Key(3), Key(3)});
    Enter();
    for (size_t j = 0; j < 3; ++j)
        EXPECT_TRUE(Shown(dilemmaPanel->OptionRoots[j]));
    EXPECT_EQ(dilemmaPanel->PickedCrew->Count(), 3);
}

TEST_F(VoyageDilemmaPanelTest, TheEntryAnimationKeepsItsMarks)
{
    Pose({Key(1)});
    const Ref<DilemmaPanelAnimation> animation = dilemmaPanel->get_gameObject()->GetComponent<DilemmaPanelAnimation>();
    Enter();
    EXPECT_TRUE(Shown(dilemmaPanel->AlertObject));
    EXPECT_EQ(animation->CurrentAlert, dilemmaPanel->AlertObject);
    // The time each object first shows, within a frame or two of its mark.
    const std::vector<std::pair<Ref<GameObject>, double>> marks = {{dilemmaPanel->IntroObjectB, 2.5}, {dilemmaPanel->IntroObjectC, 2.7},
                                                                   {animation->RevealA, 2.9}, {animation->RevealB, 3.0}};
    std::vector<double> shownAt(marks.size(), -1.0);
    for (int frame = 2; frame <= 160; ++frame)
    {
        RunFrames(1, kFrame);
        for (size_t i = 0; i < marks.size(); ++i)
            if (shownAt[i] < 0 && Shown(marks[i].first))
                shownAt[i] = frame * kFrame;
        if (frame * kFrame < 3.05)
            EXPECT_FALSE(Shown(animation->RevealGroup));
    }
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_NEAR(shownAt[i], marks[i].second, 0.041) << i;
    EXPECT_TRUE(Shown(animation->RevealGroup)); // its second child is visible
}

TEST_F(VoyageDilemmaPanelTest, CrewIsDrawnAmongUnpickedSeatsOfTheSkill)
{
    AddSeat(Skill(1), 103);
    Pose({Key(1), Key(1)});
    std::set<int32_t> first;
    for (int seed = 0; seed < 12; ++seed)
    {
        ReravUveruv::Random::set_seed(seed);
        Enter();
        ASSERT_EQ(dilemmaPanel->PickedCrew->Count(), 2);
        const int32_t a = (*dilemmaPanel->PickedCrew)[0]->id, b = (*dilemmaPanel->PickedCrew)[1]->id;
        EXPECT_NE(a, b);
        EXPECT_TRUE((a == 101 || a == 103) && (b == 101 || b == 103));
        first.insert(a);
        UIMgr::get_Instance()->ClosePanel<VoyageDilemmaPanel>();
    }
    EXPECT_EQ(first.size(), 2u); // both seats get drawn first
}

TEST_F(VoyageDilemmaPanelTest, ALockedMiddleOptionKeepsTheIndicesAndItsNoticeClosesOnce)
{
    Pose({Key(1), "!" + Key(3), Key(3)});
    EnterRevealed();
    EXPECT_FALSE(Shown(dilemmaPanel->OptionRoots[1]));
    EXPECT_TRUE(Shown(dilemmaPanel->LockedOptionButtons[1]));
    ASSERT_EQ(dilemmaPanel->PickedCrew->Count(), 3);
    EXPECT_EQ((*dilemmaPanel->PickedCrew)[1]->id, 102);
    EXPECT_FALSE((*dilemmaPanel->PickedCrew)[2]); // the only seat of the skill went to the locked option
    EXPECT_TRUE(Shown(dilemmaPanel->OptionRoots[2]));

    Click(dilemmaPanel->LockedOptionButtons[1]->get_gameObject());
    Click(dilemmaPanel->LockedOptionButtons[1]->get_gameObject());
    EXPECT_TRUE(Shown(dilemmaPanel->LockedNotice));
    RunFrames(25, kFrame);
    const Ref<GameObject> inner = dilemmaPanel->LockedNotice->get_transform()->GetChild(0)->GetChild(0)->get_gameObject();
    EXPECT_TRUE(inner->get_activeSelf());
    Click(dilemmaPanel->NoticeCloseButton->get_gameObject());
    EXPECT_FALSE(Shown(dilemmaPanel->LockedNotice));
    EXPECT_FALSE(inner->get_activeSelf());
}

TEST_F(VoyageDilemmaPanelTest, AFailedChoiceChangesNothingAndASuccessShowsTheOutcomeThenTheLoot)
{
    const Ref<SpecialRewardPopup> popup = MakePanel<SpecialRewardPopup>("Reward");
    RunFrames(1, kFrame);
    Pose({Key(1), Key(3)}, 3);
    EnterRevealed();
    Click(dilemmaPanel->OptionRoots[1]);
    RunFrames(1, kFrame);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Requests()[0], "POST " + std::string(Path::kResolveDilemmaPath));
    EXPECT_NE(At(0).body.find(std::string(Path::kDilemmaIdKey) + "=31"), std::string::npos);
    EXPECT_NE(At(0).body.find(std::string(Path::kOptionIndexKey) + "=1"), std::string::npos);
    EXPECT_NE(At(0).body.find(std::string(Path::kVoyageIdKey) + "=77"), std::string::npos);
    Answer(0, 500);
    RunFrames(30, kFrame);
    EXPECT_EQ(TextOf(dilemmaPanel->OutcomeText->get_gameObject()), "");
    EXPECT_FALSE(Shown(dilemmaPanel->ResolutionObjectA));
    EXPECT_EQ(dilemmaPanel->dilemma->rewards->loot->Count(), 3);

    Click(dilemmaPanel->OptionRoots[1]); // still pressable
    RunFrames(1, kFrame);
    ASSERT_EQ(Sent(), 2u);
    ScriptedTransport::Get().Reply(1, 200, "{}");
    RunFrames(1, kFrame);
    EXPECT_EQ(TextOf(dilemmaPanel->OutcomeText->get_gameObject()), "Outcome 1");
    EXPECT_EQ(PathOf(dilemmaPanel->MainCrewImage), "portrait_102");
    EXPECT_FALSE(Shown(dilemmaPanel->IntroObjectB));
    // The reveal starts after the outcome's two steps of 0.2 s.
    int frames = 0;
    while (!popup->reward && frames < 100)
    {
        RunFrames(1, kFrame);
        ++frames;
    }
    EXPECT_GE(frames * kFrame, 0.38);
    EXPECT_TRUE(Shown(dilemmaPanel->ResolutionObjectA));
    EXPECT_TRUE(popup->reward);
    EXPECT_EQ(dilemmaPanel->dilemma->rewards->loot->Count(), 2);
    EXPECT_EQ(popup->to.x, dilemmaPanel->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(popup->from.x, 0.5f);
    EXPECT_FLOAT_EQ(popup->holdSeconds, 1.0f);
}

TEST_F(VoyageDilemmaPanelTest, WithoutLootTheOutcomeShowsAndNoPopup)
{
    const Ref<SpecialRewardPopup> popup = MakePanel<SpecialRewardPopup>("Reward");
    RunFrames(1, kFrame);
    Pose({Key(1)});
    Enter();
    dilemmaPanel->TransitionToResolution(0);
    RunFrames(25, kFrame);
    EXPECT_TRUE(Shown(dilemmaPanel->ResolutionObjectB));
    EXPECT_EQ(TextOf(dilemmaPanel->OutcomeText->get_gameObject()), "Outcome 0");
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_FALSE(popup->reward);
}

TEST_F(VoyageDilemmaPanelTest, ReturningReentersTheRunningScreenWhichRunsItsReturnAction)
{
    MakeDetails();
    RunFrames(1, kFrame);
    Pose({Key(1)});
    int returned = 0;
    details->Playback()->ReturnAction = [&returned] { ++returned; };
    Enter();
    Click(dilemmaPanel->ReturnButton->get_gameObject());
    RunFrames(1, kFrame);
    EXPECT_TRUE(details->get_Entered());
    EXPECT_FALSE(dilemmaPanel->get_Entered());
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(details->Playback()->ReturnAction);
    EXPECT_EQ(dilemmaPanel->PickedCrew->Count(), 0);
    Answer(Sent() - 1, 200, LogBody({}));
    EXPECT_FALSE(Locked());
}
} // namespace
} // namespace GameTests
