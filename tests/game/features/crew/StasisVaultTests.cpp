// The stasis vault on the UI harness, built by its screen builder with every optional reference and
// with none, against the loopback game server: the entries per archetype, the progress measure, the
// detail popup's states, the pending restore info and the three requests keyed by the symbol; the
// immortal moment's popup as built, its buttons and its picture.
#include "tests/game/features/items/ItemScreensTestSupport.h"

#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/StasisVaultProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/CrewCollectionScreens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Vault = Protocol::StasisVault;

int WarningLines(const std::string& text)
{
    int count = 0;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Warning && entry.message.find(text) != std::string::npos)
            ++count;
    return count;
}

class StasisVaultTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->storedImmortals = ScriptRuntime::New<ScriptRuntime::List<Ref<Character::StoredImmortal>>>();
        captain->crewLimit = 10;
        account->crewAvatars = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewAvatar>>>();
    }
    void TearDown() override
    {
        panel = nullptr;
        ItemScreensWorld::TearDown();
    }
    Ref<CrewAvatar> Avatar(int32_t id, const char* symbol, int32_t maxRarity, bool secondFlag = false)
    {
        Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
        avatar->id = id;
        avatar->symbol = String(symbol);
        avatar->name = String(std::string(symbol) + " name");
        avatar->maxRarity = maxRarity;
        avatar->secondFlag = secondFlag;
        account->crewAvatars->Add(avatar);
        return avatar;
    }
    Ref<OwnedCrew> Own(int32_t id, int32_t archetype, const char* symbol, int32_t rarity, int32_t maxRarity, int32_t level, int filled = 0)
    {
        Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = id;
        crew->archetypeId = archetype;
        crew->symbol = String(symbol);
        crew->name = String(symbol);
        crew->rarity = rarity;
        crew->maxRarity = maxRarity;
        crew->level = level;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        for (int i = 0; i < filled; ++i)
            (*crew->equipment)[size_t(i)] = 500 + i;
        captain->crew->Add(crew);
        return crew;
    }
    void Freeze(int32_t archetype)
    {
        Ref<Character::StoredImmortal> stored = ScriptRuntime::New<Character::StoredImmortal>();
        stored->archetypeId = archetype;
        stored->quantity = 1;
        captain->storedImmortals->Add(stored);
    }
    void Open(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        built = Screens::BuildStasisVaultPanel(Screens::ScreenStyle(), refs, canvas);
        panel = built.root->GetComponent<StasisVaultPanel>();
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel<StasisVaultPanel>();
        RunFrames(1);
    }
    Ref<StasisVaultDetails> Details() const { return panel->details; }
    bool Shown(const char* name) const { return built.Find(name)->get_activeSelf(); }

    Ref<StasisVaultPanel> panel;
};

TEST_F(StasisVaultTest, EachArchetypeListsItsBestCopyItsFrozenImmortalOrAMock)
{
    Avatar(1, "pilot", 5);
    Avatar(2, "medic", 4);
    Avatar(3, "hidden", 3, true); // skipped
    Avatar(4, "cook", 5);
    Avatar(5, "guard", 5);
    Avatar(6, "pilot", 2); // the same archetype again: the first entry wins, with a warning
    // pilot: the second copy is at least the first in rarity and level.
    Own(10, 1, "pilot", 2, 5, 20);
    const Ref<OwnedCrew> bestPilot = Own(11, 1, "pilot", 3, 5, 20);
    Own(12, 1, "pilot", 4, 5, 10); // higher rarity, lower level: not better
    // medic: an immortal copy is never replaced.
    const Ref<OwnedCrew> immortalMedic = Own(20, 2, "medic", 4, 4, 100, 4);
    Own(21, 2, "medic", 4, 4, 100, 3);
    // guard: owned (not immortal) and frozen lists as frozen.
    Own(30, 5, "guard", 2, 5, 40);
    Freeze(5);
    Open();

    const std::vector<Ref<Crew>>& entries = panel->get_Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], Ref<Crew>(bestPilot.Get()));
    EXPECT_EQ(entries[1], Ref<Crew>(immortalMedic.Get()));
    EXPECT_EQ(entries[2]->id, StasisVaultPanel::UnownedCrewId) << "cook is not owned";
    EXPECT_EQ(entries[2]->id, -1);
    EXPECT_FALSE(entries[2]->IsImmortal());
    EXPECT_EQ(entries[2]->rarity, 5);
    EXPECT_EQ(entries[2]->name.ToUTF8(), "cook name");
    EXPECT_EQ(entries[3]->id, StasisVaultPanel::FrozenCrewId);
    EXPECT_EQ(entries[3]->level, 100);
    EXPECT_TRUE(entries[3]->AreEquipmentSlotsFull());
    EXPECT_TRUE(entries[3]->IsImmortal()) << "a frozen mock";
    EXPECT_EQ(ErrorLines("StasisVault"), 0);
    EXPECT_EQ(WarningLines("archetype pilot is listed twice"), 1);
    EXPECT_EQ(TextOf(built.Find("progress")), std::string("2") + Vault::kProgressSeparator + "4") << "medic and guard are immortal";
    EXPECT_EQ(panel->list->ItemCount(), 4);
}

TEST_F(StasisVaultTest, ProgressIsLevelAndRarityTowardImmortalInSinglePrecision)
{
    struct Case
    {
        int32_t level, rarity, maxRarity, filled;
        float progress;
    };
    const Case cases[] = {
        {1, 1, 5, 0, 0.01f * std::sqrt(2.0f / 6.0f) * 0.95f + 0.05f}, // about 0.0555
        {100, 5, 5, 2, 0.962f},                                       // L = 96
        {92, 5, 5, 0, 0.924f},                                        // at 92 the slots do not count
        {93, 5, 5, 0, 0.924f},                                        // L = min(93, 92)
        {100, 5, 5, 4, 1.0f},
        {150, 5, 5, 4, 1.0f}, // capped at 1
    };
    for (const Case& c : cases)
    {
        const Ref<OwnedCrew> crew = Own(1, 1, "x", c.rarity, c.maxRarity, c.level, c.filled);
        EXPECT_FLOAT_EQ(StasisVaultPanel::crewProgress(*crew), c.progress) << c.level << " " << c.rarity << "/" << c.maxRarity;
    }
    EXPECT_NEAR(StasisVaultPanel::crewProgress(*Own(1, 1, "x", 1, 5, 1)), 0.0555f, 0.0001f);
}

TEST_F(StasisVaultTest, AFrozenEntryAsksForItsRestoreInfoOnceAndOffersTheRevive)
{
    Avatar(1, "pilot", 5);
    Avatar(2, "medic", 4);
    Freeze(1);
    SetLanguageText(Vault::kReviveLabelKey, "Revive");
    server.Route("POST", Vault::kRestoreInfoPath,
                 {{200,
                   GameServerDouble::PlainReply(std::string("\"") + Protocol::ObjectType::kOwnedCrew +
                                                R"(":{"id":0,"symbol":"pilot","level":100,"rarity":5,"max_rarity":5,"equipment":[[0,1],[1,1],[2,1],[3,1]]},")" +
                                                Protocol::CrewRequest::kCost + R"(":{"currency":1,"amount":250})"),
                   {},
                   0,
                   true}});
    Open();
    const Ref<Crew> frozen = panel->get_Entries()[0];
    panel->SelectCrew(frozen);
    EXPECT_TRUE(Details()->busy);
    EXPECT_FALSE(Shown("details")) << "the popup waits for the answer";
    panel->SelectCrew(panel->get_Entries()[1]); // pending: opening any entry does nothing
    EXPECT_EQ(Details()->crew, frozen);
    ASSERT_TRUE(Await([&] { return server.Held() == 1; }));
    EXPECT_EQ(FormOf(Vault::kRestoreInfoPath), (std::vector<std::pair<std::string, std::string>>{{Protocol::Crew::kSymbol, "pilot"}}));
    server.Release();
    ASSERT_TRUE(Await([&] { return Shown("details"); }));
    EXPECT_FALSE(Details()->busy);
    ASSERT_TRUE(Details()->reviveCost);
    EXPECT_EQ(Details()->reviveCost->amount, 250);
    EXPECT_TRUE(Shown("details.frozenObject"));
    EXPECT_TRUE(Shown("details.reviveObject"));
    EXPECT_TRUE(Shown("details.revive"));
    EXPECT_EQ(TextOf(built.Find("details.revive.label")), "Revive");
    EXPECT_FALSE(Shown("details.status"));
    EXPECT_TRUE(Shown("details.frozen")) << "the popup's own frozen marker";
    EXPECT_EQ(WarningLines("restore info of pilot has no skills"), 1) << "the answer had none: it opens anyway";
    // Reviving: the purchase completes at once, the request names the symbol, the vault rebuilds.
    server.Route("POST", Vault::kRestorePath, {{200, GameServerDouble::PlainReply(""), {}}});
    captain->storedImmortals->Clear();
    Own(40, 1, "pilot", 5, 5, 100, 4);
    Details()->reviveButton->button->get_onClick()->Invoke();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    ASSERT_TRUE(Await([&] { return !Shown("details"); }));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_EQ(FormOf(Vault::kRestorePath), (std::vector<std::pair<std::string, std::string>>{{Protocol::Crew::kSymbol, "pilot"}}));
    EXPECT_EQ(panel->get_Entries()[0]->id, 40) << "owned now";
}

TEST_F(StasisVaultTest, AFrozenEntryWithAFullRosterShowsTheRosterFullTextAndNoRevive)
{
    Avatar(1, "pilot", 5);
    Freeze(1);
    captain->crewLimit = 1;
    Own(50, 9, "other", 1, 5, 1);
    SetLanguageText(Vault::kRosterFullKey, "Roster full");
    Open();
    const Ref<Crew> frozen = panel->get_Entries()[0];
    Details()->reviveCost = nullptr;
    Details()->OpenDetail(frozen, true); // as an answer
    EXPECT_TRUE(Shown("details"));
    EXPECT_TRUE(Shown("details.frozenObject"));
    EXPECT_TRUE(Shown("details.notice"));
    EXPECT_FALSE(Shown("details.reviveObject"));
    EXPECT_FALSE(Shown("details.revive"));
    EXPECT_TRUE(Shown("details.status"));
    EXPECT_EQ(TextOf(built.Find("details.status")), "Roster full");
}

TEST_F(StasisVaultTest, TheStatesOfOwnedAndUnownedEntriesAndTheirCells)
{
    Avatar(1, "pilot", 5);
    Avatar(2, "medic", 4);
    Avatar(3, "cook", 5);
    SetLanguageText(Vault::kCommonStatusKey, "Common");
    Own(10, 1, "pilot", 5, 5, 100, 4);
    Own(20, 2, "medic", 2, 4, 30);
    Open();
    const struct
    {
        int index;
        const char* shown;
    } states[] = {{0, "details.ownedImmortalA"}, {1, "details.notice"}, {2, "details.notOwnedA"}};
    for (const auto& state : states)
    {
        Details()->OpenDetail(panel->get_Entries()[size_t(state.index)], false);
        EXPECT_TRUE(Shown(state.shown)) << state.index;
        EXPECT_EQ(TextOf(built.Find("details.status")), "Common") << state.index;
        EXPECT_FALSE(Shown("details.revive"));
        Details()->CloseDetail();
    }
    for (const GameServerDouble::Call& call : server.Calls())
        EXPECT_NE(call.method, "POST") << "only frozen entries ask the server: " << call.path;

    // A cell bound to the entry in progress shows its progress; a cell of an unowned one the silhouette.
    const Ref<ReravUveruv::GameObject> cell = ReravUveruv::As<ReravUveruv::GameObject>(ReravUveruv::Object::Instantiate(built.Find("cell")).Get());
    panel->SetItem(cell, 1);
    const Ref<StasisVaultItem> item = cell->GetComponent<StasisVaultItem>();
    EXPECT_TRUE(item->progressBar->get_activeSelf());
    EXPECT_FLOAT_EQ(item->progressFill->get_localScale().x, StasisVaultPanel::crewProgress(*panel->get_Entries()[1]));
    EXPECT_EQ(item->ownImage->get_color(), ReravUveruv::Color(126 / 255.0f, 177 / 255.0f, 232 / 255.0f, 1));
    panel->SetItem(cell, 2);
    EXPECT_TRUE(item->notOwnedMarker->get_activeSelf());
    EXPECT_FALSE(item->progressBar->get_activeSelf());
    EXPECT_EQ(item->portrait->get_color(), ReravUveruv::Color(0, 0, 0, 1));
    EXPECT_EQ(item->thirdGroup->get_alpha(), 0.5f);
    panel->SetItem(cell, 0);
    EXPECT_TRUE(item->immortalA->get_activeSelf());
    EXPECT_EQ(item->ownImage->get_color(), ReravUveruv::Color(236 / 255.0f, 165 / 255.0f, 11 / 255.0f, 1));
    EXPECT_EQ(item->whiteImage->get_color(), ReravUveruv::Color(200 / 255.0f, 128 / 255.0f, 20 / 255.0f, 1));
    item->card->button->get_onClick()->Invoke();
    EXPECT_TRUE(Shown("details")) << "the cell's card opens its entry";
}

TEST_F(StasisVaultTest, WithoutAvatarsTheVaultAsksForThemAndARestoreErrorClearsThePopup)
{
    server.Route("GET", Protocol::Captain::kCrewAvatarsPath,
                 {{200, GameServerDouble::PlainReply(R"("crew_avatars":[{"id":1,"symbol":"pilot","max_rarity":4},{"id":2,"symbol":"medic","max_rarity":3}])"), {}}});
    Freeze(2);
    Open(Screens::TileRefs::Bare);
    ASSERT_TRUE(Await([&] { return panel->get_Count() == 2; }));
    EXPECT_EQ(account->crewAvatars->Count(), 2);
    EXPECT_TRUE(panel->get_Entries()[1]->IsImmortal());

    server.Refuse("POST", Vault::kRestoreInfoPath, 500);
    MakePanel<ErrorPanel>("Error");
    panel->SelectCrew(panel->get_Entries()[1]);
    ASSERT_TRUE(Await([&] { return !Details()->busy; }));
    EXPECT_FALSE(Details()->crew);
    EXPECT_FALSE(Details()->reviveCost);
    EXPECT_FALSE(Shown("details"));
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
}
// [SECTION] The immortal moment's popup

class ImmortalizePopupTest : public ItemScreensWorld
{
protected:
    void TearDown() override
    {
        popup = nullptr;
        built = Screens::BuiltScreen();
        listed.reset();
        ItemScreensWorld::TearDown();
    }
    // The popup as its builder makes it, with the game's English texts, entered.
    void Enter()
    {
        UseEnglishTexts({"IMMORTALIZED_"});
        listed.emplace(true);
        const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Popups", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
        Screens::ScreenStyle style;
        style.font = LabelFont(9);
        style.textFont = TextFont();
        built = Screens::BuildImmortalizePopup(style);
        built.root->get_transform()->SetParent(canvas->get_transform(), false);
        popup = built.root->GetComponent<ImmortalizePopup>();
        RunFrames(1);
        popup->Open();
        RunFrames(60, 1.0 / 60); // faded in
        ASSERT_TRUE(popup->get_Entered());
    }
    static int InfoLines(const std::string& text)
    {
        int count = 0;
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            count += entry.type == ReravUveruv::LogType::Log && entry.message.find(text) != std::string::npos;
        return count;
    }

    std::optional<GameUITests::GameAssemblyListed> listed;
    Ref<ImmortalizePopup> popup;
};

TEST_F(ImmortalizePopupTest, TheVaultButtonOnlyLogsTheCloseButtonClosesAndLeavingUnwiresBoth)
{
    Enter();
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(ImmortalizePopup::kLayer).Get(), popup.Get());
    Click(popup->goToVaultButton->get_gameObject());
    EXPECT_EQ(InfoLines(Vault::kGoToVaultLog), 1);
    EXPECT_TRUE(popup->get_Entered()) << "the vault button opens nothing";
    Click(popup->closeButton->get_gameObject());
    RunFrames(1);
    EXPECT_EQ(InfoLines(Vault::kCloseLog), 1);
    EXPECT_FALSE(popup->get_Entered());
    popup->goToVaultButton->get_onClick()->Invoke();
    EXPECT_EQ(InfoLines(Vault::kGoToVaultLog), 1) << "leaving removes the listeners";
}

class ImmortalizePopupPictureTest : public ImmortalizePopupTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};

TEST_P(ImmortalizePopupPictureTest, ThePopupMatchesTheGolden)
{
    if (glesMissing)
        return;
    Enter();
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/crew/golden", "immortalize_popup"));
    popup->Close();
    RunFrames(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ImmortalizePopupPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
} // namespace
} // namespace GameTests
