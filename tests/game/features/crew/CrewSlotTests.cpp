// The crew slot on the UI harness, built by its screen builder with every optional reference and
// with none, over a crew picker: the skill icons and connector words, picking and unequipping,
// the shuttle mark and the bonus highlight.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameParticles.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewSlot.h"
#include "game/features/missions/ConflictPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/screens/TileScreens.h"

#include "Runtime/ScriptApi/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class CrewSlotTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        particles = std::make_unique<GameUITests::GameParticles>();
        const Ref<Account> account = FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        for (const char* name : {"Alda", "Bren"})
        {
            Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
            crew->Init();
            crew->name = crew->shortName = crew->symbol = String(name);
            account->character->crew->Add(crew);
        }
        captain = account->character;
    }
    void TearDown() override
    {
        slotBuilt = pickerBuilt = Screens::BuiltScreen();
        captain = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        particles.reset();
        GameUITest::TearDown();
    }
    Ref<CrewSlot> Slot(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        pickerBuilt = Screens::BuildCrewPicker(Screens::ScreenStyle(), Screens::TileRefs::Full, canvas);
        slotBuilt = Screens::BuildCrewSlot(Screens::ScreenStyle(), refs, canvas);
        const Ref<CrewSlot> slot = slotBuilt.root->GetComponent<CrewSlot>();
        slot->picker = pickerBuilt.root->GetComponent<SelectCrewPanel>();
        RunFrames(1);
        return slot;
    }
    Ref<Crew> Member(int index) const { return Ref<Crew>((*captain->crew)[index]); }
    static std::string SpriteName(const Ref<ReravUveruv::UI::Image>& image)
    {
        return image->get_sprite() ? image->get_sprite()->get_name().ToUTF8() : "";
    }

    Screens::BuiltScreen slotBuilt, pickerBuilt;
    Ref<Character> captain;
    std::unique_ptr<GameUITests::GameParticles> particles;
};

TEST_F(CrewSlotTest, OneGroupShowsBothSkillsAndTwoGroupsTheFirstOfEach)
{
    const Ref<CrewSlot> slot = Slot();
    slot->Set({{SkillUtil::ToString(Skill(1))}});
    EXPECT_EQ(SpriteName(slot->firstSkillIcon), "") << "no skill-challenge screen, no icon";
    // The icons are the skill-challenge screen's.
    const Ref<ConflictPanel> icons = MakePanel<ConflictPanel>("Conflict");
    for (int i = 0; i < 6; ++i)
    {
        Ref<ReravUveruv::Sprite> sprite =
            ReravUveruv::Sprite::Create(ReravUveruv::Texture2D::New(4, 4), ReravUveruv::Rect(0, 0, 4, 4), ReravUveruv::Vector2(0, 0));
        sprite->set_name(SkillUtil::ToString(Skill(i + 1)));
        icons->skillIcons.push_back(sprite);
    }
    RunFrames(1);
    const String a = SkillUtil::ToString(Skill(1)), b = SkillUtil::ToString(Skill(2)), c = SkillUtil::ToString(Skill(3));
    slot->Set({{a, b}});
    EXPECT_EQ(SpriteName(slot->firstSkillIcon), a.ToUTF8());
    EXPECT_EQ(SpriteName(slot->secondSkillIcon), b.ToUTF8());
    EXPECT_TRUE(slot->connectorText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(slot->connectorText->get_text().ToUTF8(), LanguageManager::Get(String("crew_slot_skills_and")).ToUTF8());
    slot->Set({{a}});
    EXPECT_FALSE(slot->secondSkillIcon->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slot->connectorText->get_gameObject()->get_activeSelf());
    slot->Set({{c, b}, {a, b}});
    EXPECT_EQ(SpriteName(slot->firstSkillIcon), c.ToUTF8());
    EXPECT_EQ(SpriteName(slot->secondSkillIcon), a.ToUTF8()) << "further skills of a group are not shown";
    EXPECT_TRUE(slot->connectorText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(slot->connectorText->get_text().ToUTF8(), LanguageManager::Get(String("crew_slot_skills_or")).ToUTF8());
    EXPECT_FLOAT_EQ(slot->emptyGroup->get_alpha(), 1.0f) << "Set empties the slot";
}

TEST_F(CrewSlotTest, PickingTellsTheHostOnceAndClosesThePickerAndUnequippingTellsNull)
{
    const Ref<CrewSlot> slot = Slot();
    std::vector<std::string> told;
    slot->handler = [&told](const Ref<Crew>& crew) { told.push_back(crew ? crew->name.ToUTF8() : "null"); };
    int opened = 0;
    slot->OnSelectPanelOpened += ScriptRuntime::Delegate<void()>::From([&opened] { ++opened; });
    Click(slot->slotButton->get_gameObject());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(slot->picker->get_Entered());
    slot->picker->SelectCrew(Member(1), true);
    EXPECT_EQ(told, std::vector<std::string>{"Bren"});
    EXPECT_FALSE(slot->picker->get_Entered());
    EXPECT_EQ(slot->card->get_crew().Get(), Member(1).Get());
    EXPECT_FLOAT_EQ(slot->filledGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(slot->cardGroup->get_interactable());
    Click(slot->unequipButton->get_gameObject());
    EXPECT_EQ(told, (std::vector<std::string>{"Bren", "null"}));
    EXPECT_FALSE(slot->card->get_crew());
    EXPECT_FLOAT_EQ(slot->cardGroup->get_alpha(), 0.0f);
    EXPECT_FALSE(slot->cardGroup->get_blocksRaycasts());
}

TEST_F(CrewSlotTest, ReplacingAShuttleMarkedCrewMemberClearsTheMark)
{
    const Ref<CrewSlot> slot = Slot();
    slot->SetCrew(Member(0));
    Member(0)->activeLocation.status = CrewActiveStatus::ChoosingShuttle;
    slot->SetCrew(Member(1));
    EXPECT_EQ(Member(0)->get_ActiveStatus(), CrewActiveStatus::Idle);
    Member(1)->activeLocation.status = CrewActiveStatus::OnShuttle;
    slot->SetCrew(nullptr);
    EXPECT_EQ(Member(1)->get_ActiveStatus(), CrewActiveStatus::OnShuttle) << "only the client's mark is cleared";
}

TEST_F(CrewSlotTest, ShowingTheBonusWhileItsParticlesPlayHidesIt)
{
    const Ref<CrewSlot> slot = Slot();
    slot->bonusParticles->Stop();
    RunFrames(7, 1.0);
    slot->ShowBonus();
    EXPECT_FLOAT_EQ(slot->bonusGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(slot->bonusParticles->get_isPlaying());
    RunFrames(15);
    EXPECT_NEAR(slot->bonusHighlight->get_alpha(), 1.0f, 0.02f) << "over 0.2 s";
    slot->ShowBonus();
    EXPECT_FLOAT_EQ(slot->bonusGroup->get_alpha(), 0.0f);
}

TEST_F(CrewSlotTest, ABareSlotRunsEveryOperation)
{
    const Ref<CrewSlot> slot = Slot(Screens::TileRefs::Bare);
    slot->Set({{SkillUtil::ToString(Skill(1)), SkillUtil::ToString(Skill(2))}});
    slot->Set({{SkillUtil::ToString(Skill(1))}, {SkillUtil::ToString(Skill(2))}});
    slot->OnSlotClick();
    slot->SetCrew(Member(0));
    slot->ShowBonus();
    slot->HideBonus();
    slot->OnUnequipClick();
    slot->picker = nullptr;
    slot->OnSlotClick();
    slot->SetCrew(Member(1));
    EXPECT_EQ(slot->card->get_crew().Get(), Member(1).Get());
}
} // namespace
} // namespace GameTests
