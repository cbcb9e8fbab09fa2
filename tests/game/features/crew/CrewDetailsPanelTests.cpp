// The crew details panel on the UI harness, built by its screen builder with every optional
// reference and with none, against the loopback game server: entering on the crew member shown
// last, the selector's order, the button colourings, rank-up, fuse and favourite, dismissal with its
// refusals and honor preview, buy back and the expiry timer, the details' three moments, the
// portrait gallery and the second view, and a crew member the server deletes while shown.
#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/ui/StoreFrontKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/ImageRef.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/CrewScreensProtocol.h"
#include "game/core/protocol/StasisVaultProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/screens/CrewScreens.h"
#include "game/util/UIColor.h"

#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
namespace Keys = Protocol::CrewScreens;
namespace Paths = Protocol::CrewRequest;

constexpr double kFrame = 0.05;

Color Rgb(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

bool Near(const Color& a, const Color& b) { return std::abs(a.r - b.r) < 0.003f && std::abs(a.g - b.g) < 0.003f && std::abs(a.b - b.b) < 0.003f; }

class CrewDetailsTest : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        RunFrames(3, kFrame);
        for (const char* key : {Keys::kDismissTitleKey, Keys::kDismissPassiveKey, Keys::kDismissActive3Key, Keys::kDismissActiveKey,
                                Keys::kDismissFavoriteKey, Keys::kDismissMinimumTitleKey, Keys::kDismissMinimumKey, Keys::kFreezeTitleKey,
                                Keys::kSellTitleKey, Keys::kRankMaxTitleKey, Keys::kRankSlotsTitleKey, Keys::kFarewellKey})
            SetLanguageText(key, key);
        LoadServerConfig();
        ConfigFromServer::get_Instance()->sellCrewThreshold = 2;
        captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->crewLimit = 10;
        captain->crewSellValues = ScriptRuntime::NewArray<int32_t>(5);
        for (int32_t i = 0; i < 5; ++i)
            (*captain->crewSellValues)[size_t(i)] = 10 * (i + 1);
        account->environment->crewBuyBackEnabled = true;
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        Tween::RecordStarted(false);
        panel = nullptr;
        vault = nullptr;
        CrewDetailsPanel::ImmortalMomentPending() = false;
        ItemScreensWorld::TearDown();
    }
    Ref<OwnedCrew> Add(const char* name, int32_t level = 10, int32_t rarity = 2, int32_t maxRarity = 4)
    {
        const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->Init();
        crew->id = 100 + captain->crew->Count();
        crew->archetypeId = crew->id;
        crew->symbol = crew->name = crew->shortName = String(name);
        crew->level = level;
        crew->rarity = rarity;
        crew->maxRarity = maxRarity;
        crew->maxEquipmentRank = 3;
        crew->equipment = ScriptRuntime::NewArray<int32_t>(4);
        crew->skills = Crew::SkillDictionary::New();
        captain->crew->Add(crew);
        return crew;
    }
    // The captain's crew member at the index leaves (as a response deleting it would).
    void RemoveCrewAt(int32_t index)
    {
        std::vector<Ref<OwnedCrew>> rest;
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            if (i != index)
                rest.push_back((*captain->crew)[i]);
        captain->crew->Clear();
        for (const Ref<OwnedCrew>& crew : rest)
            captain->crew->Add(crew);
    }
    static void Fill(const Ref<Crew>& crew)
    {
        for (size_t i = 0; i < 4; ++i)
            (*crew->equipment)[i] = 10;
    }
    void Build(Screens::TileRefs refs = Screens::TileRefs::Full)
    {
        const Ref<ReravUveruv::GameObject> canvas = MakeCanvas("canvas")->get_gameObject();
        built = Screens::BuildCrewDetailsPanel(Screens::ScreenStyle(), refs, canvas);
        panel = built.root->GetComponent<CrewDetailsPanel>();
        vault = MakePanel<StasisVaultPanel>("Vault");
        Popup();
        RunFrames(1, kFrame);
    }
    void Open(const Ref<Crew>& crew)
    {
        CrewDetailsPanel::Open(crew);
        RunFrames(1, kFrame);
    }
    bool Shown(const char* name) const { return built.Find(name)->get_activeInHierarchy(); }
    bool PopupShown() const { return popup->get_Entered(); }
    std::string PopupTitle() const { return popup->shown ? popup->shown->title.ToUTF8() : std::string(); }
    std::string PopupMessage() const { return popup->shown ? popup->shown->message.ToUTF8() : std::string(); }
    void ClosePopup()
    {
        popup->Cancel();
        RunFrames(1, kFrame);
    }

    Ref<CrewDetailsPanel> panel;
    Ref<StasisVaultPanel> vault;
};

// [SECTION] Entering and selecting

TEST_F(CrewDetailsTest, EnteringReopensTheCrewShownLastWhileItIsHeldAndSelectingItAgainStillRunsTheBuyBackRules)
{
    const Ref<OwnedCrew> alda = Add("Alda"), bren = Add("Bren");
    Build();
    EXPECT_EQ(panel->get_Layer(), 6);
    Open(alda);
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda));
    EXPECT_EQ(panel->get_lastCrewId(), alda->id);
    EXPECT_EQ(panel->crewCard->get_crew(), Ref<Crew>(alda));
    panel->Close();
    RunFrames(1, kFrame);
    EXPECT_EQ(panel->get_lastCrewId(), alda->id) << "it outlives the exit";

    Open(bren);
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda)) << "the crew shown last is still held";

    built.Find("rosterFull")->SetActive(true);
    panel->OnCrewSelected(alda);
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda));
    EXPECT_FALSE(Shown("rosterFull")) << "the buy-back rules ran";

    panel->Close();
    RunFrames(1, kFrame);
    RemoveCrewAt(0); // Alda is gone
    Open(bren);
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren));
}

TEST_F(CrewDetailsTest, TheSelectorSortsByAvailableFavouriteNotificationsLevelMaxRarityAndRarityLargerFirst)
{
    const Ref<OwnedCrew> a = Add("A"), b = Add("B");
    struct Case
    {
        const char* key;
        std::function<void(Crew&)> raise; // makes the crew larger on that key alone
    };
    const std::vector<Case> cases = {
        {"available", [](Crew& c) { c.overflowTime = Timestamp(); }},
        {"favourite", [](Crew& c) { c.favorite = true; }},
        {"level", [](Crew& c) { c.level = 11; }},
        {"max rarity", [](Crew& c) { c.maxRarity = 5; }},
        {"rarity", [](Crew& c) { c.rarity = 3; }},
    };
    for (const Case& c : cases)
    {
        for (const Ref<OwnedCrew>& crew : {a, b})
        {
            crew->overflowTime = Timestamp::FromOffset(100.0f);
            crew->favorite = false;
            crew->level = 10;
            crew->maxRarity = 4;
            crew->rarity = 2;
        }
        EXPECT_EQ(CrewDetailsPanel::CrewSelectorSort(a, b), 0) << "equal in all six";
        c.raise(*b);
        EXPECT_EQ(CrewDetailsPanel::CrewSelectorSort(a, b), 1) << c.key << ": the larger first";
        EXPECT_EQ(CrewDetailsPanel::CrewSelectorSort(b, a), -1) << c.key;
    }
    // An earlier key outweighs every later one.
    a->favorite = true;
    b->level = 99;
    EXPECT_EQ(CrewDetailsPanel::CrewSelectorSort(a, b), -1);
}

TEST_F(CrewDetailsTest, ButtonsTakeTheAttentionColoursWhenActionIsDueAndTheDefaultOtherwise)
{
    EXPECT_TRUE(Near(UIColor::Get(CrewDetailsPanel::kAttentionHighlighted), Rgb(253, 210, 106)));
    EXPECT_TRUE(Near(UIColor::Get(CrewDetailsPanel::kAttentionNormal), Rgb(236, 165, 11)));
    EXPECT_TRUE(Near(UIColor::Get(CrewDetailsPanel::kDefaultHighlighted), Rgb(126, 177, 232)));
    EXPECT_TRUE(Near(UIColor::Get(CrewDetailsPanel::kDefaultNormal), Rgb(97, 138, 182)));
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Build();
    Open(crew);
    const auto colors = [&] { return panel->rankUpButton->get_colors(); };
    EXPECT_TRUE(Near(colors().get_normalColor(), Rgb(97, 138, 182))) << "slots missing";
    EXPECT_FALSE(Shown("rankUp.highlight"));
    Fill(crew);
    crew->Changed.Invoke();
    EXPECT_TRUE(Near(colors().get_normalColor(), Rgb(236, 165, 11)));
    EXPECT_TRUE(Near(colors().get_highlightedColor(), Rgb(253, 210, 106)));
    EXPECT_TRUE(Shown("rankUp.highlight"));
    EXPECT_TRUE(panel->rankUpButton->get_interactable());
    crew->equipmentRank = crew->maxEquipmentRank;
    crew->Changed.Invoke();
    EXPECT_TRUE(Near(colors().get_highlightedColor(), Rgb(126, 177, 232))) << "at the top rank";
    EXPECT_FALSE(panel->rankUpButton->get_interactable());

    // Training: attention while a training item is held.
    EXPECT_TRUE(Near(panel->trainingButton->get_colors().get_normalColor(), Rgb(97, 138, 182)));
    Hold(500, 1)->type = ItemType::ExperienceTraining;
    captain->ItemCountChanged.Invoke();
    EXPECT_TRUE(Near(panel->trainingButton->get_colors().get_normalColor(), Rgb(236, 165, 11)));
}

TEST_F(CrewDetailsTest, RankUpAtTheTopShowsTheMaximumPopupWithSlotsMissingTheEmptySlotsOneAndOnlyAFullCrewSends)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    server.Route("POST", Paths::kRankUpPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Build();
    Open(crew);
    Fill(crew);
    crew->equipmentRank = crew->maxEquipmentRank;
    panel->rankUpButton->get_onClick()->Invoke();
    EXPECT_EQ(PopupTitle(), Keys::kRankMaxTitleKey) << "even with every slot filled";
    ClosePopup();
    crew->equipmentRank = 1;
    (*crew->equipment)[2] = 0;
    panel->RankUp();
    EXPECT_EQ(PopupTitle(), Keys::kRankSlotsTitleKey);
    ClosePopup();
    RunFrames(5, kFrame);
    EXPECT_TRUE(server.Calls().empty());
    Fill(crew);
    panel->RankUp();
    ASSERT_TRUE(Await([&] { return !server.Calls().empty(); }));
    EXPECT_EQ(server.Calls()[0].path, Paths::kRankUpPath);
}

TEST_F(CrewDetailsTest, AMaxRarityCrewKeepsTheFuseButtonOnlyWithACrossFuseCandidate)
{
    const Ref<OwnedCrew> crew = Add("Alda", 10, 4, 4);
    const Ref<OwnedCrew> partner = Add("Bren", 10, 2, 4);
    Build();
    Open(crew);
    EXPECT_FALSE(Shown("fuse"));
    EXPECT_EQ(panel->fusionPreviewGroup->get_alpha(), 0.0f);
    crew->crossFuseSymbols = ScriptRuntime::New<ScriptRuntime::List<String>>();
    crew->crossFuseSymbols->Add(partner->symbol);
    crew->Changed.Invoke();
    EXPECT_TRUE(Shown("fuse"));
    EXPECT_EQ(panel->fusionPreviewGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(Shown("fuse.highlight"));

    // The fuse button hands the crew member and its candidates to the fusion screen.
    std::vector<Ref<Crew>> handed;
    CrewDetailsPanel::OpenFusion() = [&](const Ref<Crew>& shown, const std::vector<Ref<Crew>>& candidates) {
        handed = candidates;
        handed.insert(handed.begin(), shown);
    };
    panel->OnFuseClick();
    CrewDetailsPanel::OpenFusion() = nullptr;
    EXPECT_EQ(handed, (std::vector<Ref<Crew>>{crew, partner}));
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(CrewDetailsTest, RefreshingTheFavouriteToggleSendsNothingTappingItSendsSetFavorite)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    server.Route("POST", Paths::kFavoritePath, {{200, GameServerDouble::PlainReply(""), {}}});
    Build();
    Open(crew);
    crew->favorite = true;
    crew->Changed.Invoke();
    EXPECT_TRUE(panel->favoriteToggle->get_isOn());
    RunFrames(5, kFrame);
    EXPECT_TRUE(server.Calls().empty());
    panel->favoriteToggle->set_isOn(false);
    ASSERT_TRUE(Await([&] { return !server.Calls().empty(); }));
    EXPECT_EQ(server.Calls()[0].path, Paths::kFavoritePath);
}

TEST_F(CrewDetailsTest, TheCrewLimitPurchaseDoesNothingWhileThePurchaseFlagIsOff)
{
    Add("Alda");
    captain->nextCrewLimitCost = ScriptRuntime::New<Cost>();
    captain->nextCrewLimitCost->currency = 2;
    captain->nextCrewLimitCost->amount = 50;
    Build();
    Open(nullptr);
    panel->OnCrewMaxIncreasePurchaseClick();
    EXPECT_FALSE(PopupShown());
    captain->crewLimitPurchasable = true;
    panel->OnCrewMaxIncreasePurchaseClick();
    EXPECT_TRUE(PopupShown());
}

TEST_F(CrewDetailsTest, TheEquipContextReturnsToTheDetailsOnTheSameSlotAndLogsWithoutThePanel)
{
    const Ref<OwnedCrew> alda = Add("Alda"), bren = Add("Bren");
    alda->equipmentSlots = ScriptRuntime::New<ScriptRuntime::List<Ref<EquipmentSlot>>>();
    for (int32_t i = 0; i < 4; ++i)
        alda->equipmentSlots->Add(ScriptRuntime::New<EquipmentSlot>());
    EquipPanelContext::Make(alda, 2)->Resume();
    EXPECT_EQ(ErrorLines("no crew details panel"), 1) << "nothing registered: logged, the screen left as it is";
    Build();
    Open(bren);
    panel->Close();
    RunFrames(1, kFrame);
    EquipPanelContext::Make(alda, 2)->Resume();
    RunFrames(1, kFrame);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda)) << "the crew member of the context, not the one shown last";
    ASSERT_TRUE(panel->equipPanel->get_Entered());
    EXPECT_EQ(panel->equipPanel->get_Context()->slotIndex, 2);
}

// [SECTION] Dismissal

TEST_F(CrewDetailsTest, RefusalsComeInOrderAndNeverReachTheServer)
{
    struct Case
    {
        const char* what;
        std::function<void(Crew&)> set;
        const char* title;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"passive busy", [](Crew& c) { c.passiveLocation.status = CrewPassiveStatus(1); }, Keys::kDismissTitleKey, Keys::kDismissPassiveKey},
        {"active status 3", [](Crew& c) { c.activeLocation.status = CrewActiveStatus(3); }, Keys::kDismissTitleKey, Keys::kDismissActive3Key},
        {"active busy", [](Crew& c) { c.activeLocation.status = CrewActiveStatus(2); }, Keys::kDismissTitleKey, Keys::kDismissActiveKey},
        {"busy favourite",
         [](Crew& c) {
             c.activeLocation.status = CrewActiveStatus(2);
             c.favorite = true;
         },
         Keys::kDismissTitleKey, Keys::kDismissActiveKey},
        {"favourite", [](Crew& c) { c.favorite = true; }, Keys::kDismissTitleKey, Keys::kDismissFavoriteKey},
    };
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Add("Cato");
    Build();
    Open(crew);
    for (const Case& c : cases)
    {
        crew->passiveLocation.status = CrewPassiveStatus(0);
        crew->activeLocation.status = CrewActiveStatus(0);
        crew->favorite = false;
        c.set(*crew);
        panel->SellCrew();
        EXPECT_EQ(PopupTitle(), c.title) << c.what;
        EXPECT_EQ(PopupMessage(), c.message) << c.what;
        ClosePopup();
    }
    crew->favorite = false;
    crew->activeLocation.status = CrewActiveStatus(0);
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kSellTitleKey) << "three crew, the minimum two: offered";
    ClosePopup();
    RemoveCrewAt(2);
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kDismissMinimumTitleKey) << "at the minimum: refused";
    ClosePopup();
    ConfigFromServer::get_Instance()->sellCrewThreshold = -1;
    Add("Dena");
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kDismissMinimumTitleKey) << "a negative minimum refuses";
    EXPECT_EQ(ErrorLines("no minimum crew count"), 1);
    ClosePopup();
    RunFrames(5, kFrame);
    EXPECT_TRUE(server.Calls().empty());
}

TEST_F(CrewDetailsTest, AnImmortalGetsTheFreezeConfirmationOthersTheDismissalWithTheHonorPreviewOnlyWithTheFlag)
{
    const Ref<OwnedCrew> crew = Add("Alda", 10, 3, 5);
    Add("Bren");
    Add("Cato");
    Build();
    Open(crew);
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kSellTitleKey);
    EXPECT_FALSE(popup->shown->rewards) << "no honor flag";
    ClosePopup();
    account->environment->honorStoreEnabled = true;
    SetLanguageText(Protocol::Currencies::kNameKeys[int32_t(Currency::Honor)], "Honor");
    SetLanguageText(Protocol::Currencies::kFlavorKeys[int32_t(Currency::Honor)], "Earned by dismissing crew");
    panel->SellCrew();
    const auto rewards = ReravUveruv::As<Reward::List>(popup->shown->rewards.Get());
    ASSERT_TRUE(rewards);
    ASSERT_EQ(rewards->Count(), 1);
    EXPECT_EQ((*rewards)[0]->quantity, 3 * 50) << "rarity 3 × the fifth entry";
    EXPECT_EQ((*rewards)[0]->type, Reward::Type::Currency);
    const Ref<ImageRef> honorIcon = CurrencyUtils::ToIconRef(Currency::Honor);
    ASSERT_TRUE((*rewards)[0]->icon);
    EXPECT_TRUE(ImageRef::Equivalent((*rewards)[0]->icon, honorIcon)) << "the honor currency's own icon";
    EXPECT_EQ((*rewards)[0]->name, String("Honor")) << "the honor currency's own name";
    EXPECT_EQ((*rewards)[0]->flavor, String("Earned by dismissing crew"));
    EXPECT_EQ(panel->_createCostForBuyBack()->currency, 7);
    ClosePopup();

    crew->level = 100;
    crew->rarity = 5;
    Fill(crew);
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kFreezeTitleKey);
    EXPECT_FALSE(popup->shown->rewards);
    ClosePopup();
}

TEST_F(CrewDetailsTest, AnHonorTableShorterThanTheMaxRarityGivesNoPreviewAndALogLine)
{
    const Ref<OwnedCrew> crew = Add("Alda", 10, 3, 5);
    int32_t value = -1;
    EXPECT_TRUE(CrewDetailsPanel::HonorValueOfCrew(*crew, *captain, value));
    EXPECT_EQ(value, 150);
    captain->crewSellValues = ScriptRuntime::NewArray<int32_t>(4);
    EXPECT_FALSE(CrewDetailsPanel::HonorValueOfCrew(*crew, *captain, value));
    EXPECT_EQ(value, 0);
    crew->maxRarity = 0;
    EXPECT_FALSE(CrewDetailsPanel::HonorValueOfCrew(*crew, *captain, value));
    captain->crewSellValues = nullptr;
    crew->maxRarity = 1;
    EXPECT_FALSE(CrewDetailsPanel::HonorValueOfCrew(*crew, *captain, value));
    EXPECT_EQ(ErrorLines("no honor value"), 3);

    account->environment->honorStoreEnabled = true;
    Add("Bren");
    Add("Cato");
    Build();
    Open(crew);
    panel->SellCrew();
    EXPECT_EQ(PopupTitle(), Keys::kSellTitleKey) << "the dismissal is still offered";
    EXPECT_FALSE(popup->shown->rewards);
}

TEST_F(CrewDetailsTest, ADismissalAnsweredWithoutLootPlaysTheFreezeMomentForAnyCrew)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Add("Cato");
    server.Route("POST", Paths::kSellPath, {{200, GameServerDouble::PlainReply(""), {}}});
    Build();
    Open(crew);
    panel->SellCrew();
    popup->Confirm();
    EXPECT_TRUE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_FALSE(panel->sellButton->get_interactable());
    ASSERT_TRUE(Await([&] { return !UIMgr::get_Instance()->get_IsUILocked(); }));
    EXPECT_EQ(LastForm(), (std::vector<std::pair<std::string, std::string>>{{Protocol::Crew::kId, std::to_string(crew->id)}}));
    EXPECT_TRUE(panel->sellButton->get_interactable());
    EXPECT_EQ(panel->get_crewBeingSold(), Ref<Crew>(crew));
    EXPECT_EQ(TextOf(built.Find("effects.freezeName")), "Alda") << "the freeze moment, though Alda is not immortal";
    RunFrames(44, kFrame);
    EXPECT_TRUE(Shown("effects.freezeResult"));
}

// [SECTION] Buy back and overflow

TEST_F(CrewDetailsTest, BuyBackModeWithTheRosterFullHidesTheBuyBackButtonAndShowsRosterFull)
{
    const Ref<OwnedCrew> frozen = Add("Alda");
    frozen->frozen = true;
    frozen->overflowTime = Timestamp::FromOffset(500.0f);
    Add("Bren");
    captain->crewLimit = 1;
    Build();
    Open(nullptr);
    panel->buyBackToggle->set_isOn(true);
    EXPECT_TRUE(panel->get_currentCrew());
    EXPECT_FALSE(Shown("buyBackButton"));
    EXPECT_TRUE(Shown("rosterFull"));
    EXPECT_FALSE(Shown("empty"));
    captain->crewLimit = 5;
    captain->CrewLimitChanged.Invoke();
    EXPECT_TRUE(Shown("buyBackButton")) << "room again";
    EXPECT_FALSE(Shown("rosterFull"));
    panel->buyBackToggle->set_isOn(false);
    EXPECT_FALSE(Shown("buyBackButton"));
    EXPECT_FALSE(Shown("rosterFull"));
}

TEST_F(CrewDetailsTest, TheExpiryTimerTicksEverySecondAndKeepsShowingZeroOnceExpired)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    crew->overflowTime = Timestamp::FromOffset(1.5f);
    Add("Bren");
    Build();
    Open(crew);
    ASSERT_TRUE(panel->get_HasExpirationTimer());
    EXPECT_EQ(panel->detailsViewGroup->get_alpha(), CrewDetailsPanel::kDimmedAlpha);
    EXPECT_TRUE(Shown("expiry"));
    // The frames (0.05 s each) at which the time left was written again.
    std::vector<int> ticks;
    int32_t seen = panel->get_ExpiryTicks();
    for (int frame = 1; frame <= 90; ++frame)
    {
        RunFrames(1, kFrame);
        if (panel->get_ExpiryTicks() != seen)
            ticks.push_back(frame);
        seen = panel->get_ExpiryTicks();
    }
    ASSERT_GE(ticks.size(), 4u) << "past the expiry at 1.5 s too";
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 20, 1) << "every 1.0 s";
    EXPECT_EQ(TextOf(built.Find("expiryTime")), Timestamp::FormatSecondsFromNow(0.0).ToUTF8());
    EXPECT_TRUE(panel->get_HasExpirationTimer()) << "it runs on at zero";
    RemoveCrewAt(0);
    captain->CrewCountChanged.Invoke();
    EXPECT_FALSE(panel->get_HasExpirationTimer()) << "Bren is not in overflow";
    EXPECT_EQ(panel->detailsViewGroup->get_alpha(), 1.0f);
}

TEST_F(CrewDetailsTest, ACrewMemberDeletedWhileShownLeavesThePickerAndWithNoneLeftTheCardEmpties)
{
    const Ref<OwnedCrew> alda = Add("Alda", 20), bren = Add("Bren", 10);
    Build();
    Open(alda);
    RemoveCrewAt(0);
    captain->CrewCountChanged.Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren));
    EXPECT_EQ(panel->get_lastCrewId(), bren->id);
    captain->crew->Clear();
    captain->CrewCountChanged.Invoke();
    EXPECT_FALSE(panel->get_currentCrew());
    EXPECT_EQ(panel->get_lastCrewId(), 0);
    EXPECT_FALSE(panel->crewCard->get_crew());
}

TEST_F(CrewDetailsTest, WithoutOptionalReferencesThePanelEntersSelectsAndActs)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Add("Cato");
    Build(Screens::TileRefs::Bare);
    Open(crew);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(crew)) << "without a picker the panel shows what it was given";
    panel->RankUp();
    ClosePopup();
    panel->SellCrew();
    ClosePopup();
    panel->HandleBuyBackToggleHandle(true);
    panel->HandleBuyBackToggleHandle(false);
    panel->OnFuseClick();
    EXPECT_EQ(ErrorLines("no fusion screen"), 0) << "Alda has no candidate: the store offer";
    panel->OpenGallery();
    panel->Close();
    EXPECT_EQ(ErrorLines("Exception"), 0);
}

// [SECTION] The store

TEST_F(CrewDetailsTest, MoreCrewAFuseWithoutCandidatesAndTheVaultsMoreCrewRebuildTheStoreFrontOnTheCrewLayout)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Build();
    const Ref<StoreFront> store = MakePanel<StoreFront>("Store");
    RunFrames(1, kFrame);
    Open(crew);
    EnterStoreFrontOn(store, kOtherStoreLayout);
    RunFrames(1, kFrame);
    ASSERT_EQ(StoreFrontBuiltOn(store), kOtherStoreLayout);
    panel->OnMoreCrewClick();
    RunFrames(1, kFrame);
    EXPECT_EQ(StoreFrontBuiltOn(store), Protocol::CrewScreens::kCrewStoreLayout);
    EXPECT_FALSE(panel->get_Entered());
    store->OnClose();
    RunFrames(1, kFrame);
    EXPECT_TRUE(panel->get_Entered()) << "the store's close button brings the details back";

    EnterStoreFrontOn(store, kOtherStoreLayout);
    RunFrames(1, kFrame);
    panel->OnFuseClick();
    RunFrames(1, kFrame);
    ASSERT_TRUE(PopupShown()) << "Alda has no candidate: the store offer";
    popup->Confirm();
    RunFrames(1, kFrame);
    EXPECT_EQ(StoreFrontBuiltOn(store), Protocol::CrewScreens::kCrewStoreLayout);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_FALSE(panel->get_Entered());

    // The stasis vault's details popup offers the same store.
    EnterStoreFrontOn(store, kOtherStoreLayout);
    RunFrames(1, kFrame);
    MakeRect("vaultDetails")->AddComponent<StasisVaultDetails>()->OnMoreCrewClick();
    RunFrames(1, kFrame);
    EXPECT_EQ(StoreFrontBuiltOn(store), Protocol::StasisVault::kCrewStoreLayout);
}

// [SECTION] Gallery and second view

TEST_F(CrewDetailsTest, TheGalleryShowsTheCrewStepsThroughThePickerAndClosingUnwiresItsButtons)
{
    const Ref<OwnedCrew> alda = Add("Alda", 30, 2, 4), bren = Add("Bren", 20, 3, 5);
    alda->fullBodyImage = ImageRef::New(String("alda_full"));
    bren->fullBodyImage = ImageRef::New(String("bren_full"));
    Build();
    Open(alda);
    const Ref<CrewDetailsGallery> gallery = panel->gallery;
    EXPECT_FALSE(Shown("gallery.root"));
    panel->galleryButton->get_onClick()->Invoke();
    ASSERT_TRUE(Shown("gallery.root"));
    EXPECT_EQ(TextOf(built.Find("gallery.name")), "Alda");
    EXPECT_EQ(gallery->rarity->filled, 2);
    EXPECT_EQ(gallery->rarity->total, 4);
    EXPECT_EQ(gallery->portrait->get_ImageRef(), alda->fullBodyImage);

    gallery->nextButton->get_onClick()->Invoke(); // Alda (level 30) sorts first, Bren next
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren)) << "the picker moved";
    EXPECT_EQ(TextOf(built.Find("gallery.name")), "Bren");
    EXPECT_EQ(gallery->rarity->filled, 3);
    EXPECT_EQ(gallery->portrait->get_ImageRef(), bren->fullBodyImage);
    gallery->nextButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda)) << "past the last it wraps";
    gallery->prevButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren));
    EXPECT_EQ(TextOf(built.Find("gallery.name")), "Bren");

    gallery->closeButton->get_onClick()->Invoke();
    EXPECT_FALSE(Shown("gallery.root"));
    gallery->nextButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren)) << "closed, its buttons do nothing";

    panel->galleryButton->get_onClick()->Invoke();
    EXPECT_TRUE(Shown("gallery.root"));
    panel->Close();
    RunFrames(1, kFrame);
    Open(alda);
    EXPECT_FALSE(Shown("gallery.root")) << "entering closes the gallery";
    EXPECT_EQ(ErrorLines("Exception"), 0);
}

// A legacy clip of the name, for the gallery's animation.
Ref<ReravUveruv::AnimationClip> LegacyClip(const char* name)
{
    ::AnimationClip* clip = ProduceObject<::AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    return ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip));
}

TEST_F(CrewDetailsTest, TheGalleryPlaysTheClipNamedLikeItsNextOrPreviousClipOnEachStepAndNoneOnOpening)
{
    const Ref<OwnedCrew> alda = Add("Alda", 30), bren = Add("Bren", 20);
    Build();
    const Ref<CrewDetailsGallery> gallery = panel->gallery;
    ASSERT_TRUE(gallery->animation) << "the builder gives the gallery its animation";
    EXPECT_EQ(gallery->animation->get_gameObject(), built.Find("gallery.root"));
    // The clips are listed in the animation under names of their own; the gallery plays by the clip's name.
    gallery->nextClip = LegacyClip("gallery_slide_left");
    gallery->prevClip = LegacyClip("gallery_slide_right");
    for (const Ref<ReravUveruv::AnimationClip>& clip : {gallery->nextClip, gallery->prevClip})
        gallery->animation->AddClip(clip, clip->get_name());
    const auto playing = [&](const char* name) { return gallery->animation->IsPlaying(String(name)); };
    Open(alda);
    panel->galleryButton->get_onClick()->Invoke();
    EXPECT_FALSE(playing("gallery_slide_left") || playing("gallery_slide_right")) << "opening plays no clip";

    gallery->nextButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren));
    EXPECT_TRUE(playing("gallery_slide_left"));
    EXPECT_FALSE(playing("gallery_slide_right"));
    gallery->prevButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(alda));
    EXPECT_TRUE(playing("gallery_slide_right"));
    EXPECT_FALSE(playing("gallery_slide_left")) << "a step's clip stops the other";

    // Without its clips a step still moves the picker.
    gallery->nextClip = nullptr;
    gallery->animation->Stop();
    gallery->nextButton->get_onClick()->Invoke();
    EXPECT_EQ(panel->get_currentCrew(), Ref<Crew>(bren));
    EXPECT_FALSE(playing("gallery_slide_left") || playing("gallery_slide_right"));
    EXPECT_EQ(ErrorLines("Exception"), 0);
}

TEST_F(CrewDetailsTest, TheViewButtonsSwitchToTheSecondViewWhichFollowsTheSelectedCrew)
{
    const Ref<OwnedCrew> alda = Add("Alda", 30), bren = Add("Bren", 20);
    alda->flavor = String("Born on a freighter.");
    alda->portrait = ImageRef::New(String("alda"));
    bren->flavor = String("Never lost a duel.");
    Build();
    Open(alda);
    EXPECT_TRUE(Shown("details"));
    EXPECT_FALSE(Shown("second"));
    panel->secondViewButton->get_onClick()->Invoke();
    EXPECT_FALSE(Shown("details"));
    ASSERT_TRUE(Shown("second"));
    EXPECT_EQ(TextOf(built.Find("second.name")), "Alda");
    EXPECT_EQ(TextOf(built.Find("second.flavor")), "Born on a freighter.");
    EXPECT_EQ(panel->secondViewPortrait->get_ImageRef(), alda->portrait);
    panel->OnCrewSelected(bren);
    EXPECT_EQ(TextOf(built.Find("second.name")), "Bren");
    EXPECT_EQ(TextOf(built.Find("second.flavor")), "Never lost a duel.");
    EXPECT_EQ(panel->secondViewPortrait->get_ImageRef(), nullptr);
    panel->detailsViewButton->get_onClick()->Invoke();
    EXPECT_TRUE(Shown("details"));
    EXPECT_FALSE(Shown("second"));

    panel->secondViewButton->get_onClick()->Invoke();
    panel->Close();
    RunFrames(1, kFrame);
    Open(alda);
    EXPECT_TRUE(Shown("details")) << "entering shows the details view";
    EXPECT_FALSE(Shown("second"));
}

// [SECTION] The moments

TEST_F(CrewDetailsTest, TheDismissMomentPlaysItsClipsParticlesPunchAndFarewellOnTime)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Build();
    Open(crew);
    const Ref<CrewDetailSFX> effects = panel->detailEffects;
    effects->dismissParticles->Stop(); // the scene's particles wait for the moment
    effects->dismissClip1 = audio->Clip("dismiss1", 3.0f);
    effects->dismissClip2 = audio->Clip("dismiss2", 3.0f);
    const Ref<ReravUveruv::AudioSource> pitched = UISoundMgr::get_instance()->pitchedSource;
    Tween::TakeStarted();
    effects->DismissMoment(crew);
    EXPECT_EQ(audio->Playing(pitched), std::vector<std::string>{"dismiss1"});
    EXPECT_FLOAT_EQ(pitched->get_pitch(), 0.8f);
    RunFrames(27, kFrame); // 1.35 s
    EXPECT_FALSE(effects->dismissParticles->get_isPlaying());
    RunFrames(2, kFrame); // 1.45 s
    EXPECT_TRUE(effects->dismissParticles->get_isPlaying());
    EXPECT_EQ(audio->Playing(pitched), (std::vector<std::string>{"dismiss1", "dismiss2"}));
    EXPECT_FLOAT_EQ(pitched->get_pitch(), 0.8f);
    RunFrames(28, kFrame); // 2.85 s
    EXPECT_EQ(TextOf(built.Find("effects.actor.label")), "");
    for (const auto& tween : Tween::TakeStarted())
        EXPECT_NE(tween->TargetId(), Tween::Tweens::IdOf(effects->dismissElement.Get()));
    RunFrames(2, kFrame); // 2.95 s
    EXPECT_EQ(TextOf(built.Find("effects.actor.label")), Keys::kFarewellKey);
    bool punched = false;
    for (const auto& tween : Tween::TakeStarted())
        if (const auto punch = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(tween);
            punch && punch->IsPunch() && tween->TargetId() == Tween::Tweens::IdOf(effects->dismissElement.Get()))
        {
            punched = true;
            EXPECT_EQ(punch->Punch().amount, Vector3(1.2f, 1.2f, 1.0f));
            EXPECT_EQ(punch->Punch().vibrato, 1);
            EXPECT_EQ(punch->Punch().elasticity, 0.0f);
            EXPECT_DOUBLE_EQ(punch->Duration(), 2.0);
        }
    EXPECT_TRUE(punched);
}

TEST_F(CrewDetailsTest, TheFreezeMomentShowsItsResultAfterTwoSecondsAndItsVaultButtonShowsTheVault)
{
    const Ref<OwnedCrew> crew = Add("Alda");
    Add("Bren");
    Build();
    Open(crew);
    const Ref<CrewDetailSFX> effects = panel->detailEffects;
    effects->freezeClip = audio->Clip("freeze", 3.0f);
    effects->freezeParticles->Stop();
    Tween::TakeStarted();
    effects->FreezeMoment(crew);
    RunFrames(9, kFrame); // 0.45 s
    EXPECT_FALSE(effects->freezeParticles->get_isPlaying());
    RunFrames(2, kFrame); // 0.55 s
    EXPECT_TRUE(effects->freezeParticles->get_isPlaying());
    EXPECT_FLOAT_EQ(UISoundMgr::get_instance()->pitchedSource->get_pitch(), 2.0f);
    bool colored = false, shaken = false;
    for (const auto& tween : Tween::TakeStarted())
        if (const auto color = std::dynamic_pointer_cast<Tween::Tweener<Color>>(tween))
        {
            colored = true;
            EXPECT_TRUE(Near(color->EndValue(), Rgb(126, 177, 232)));
            EXPECT_DOUBLE_EQ(color->Duration(), 1.5);
        }
        else if (tween->TargetId() == Tween::Tweens::IdOf(effects->picture->get_transform().Get()))
        {
            shaken = true;
            EXPECT_DOUBLE_EQ(tween->Duration(), 1.5);
        }
    EXPECT_TRUE(colored);
    EXPECT_TRUE(shaken) << "the picture shakes while it freezes";
    RunFrames(28, kFrame); // 1.95 s
    EXPECT_FALSE(Shown("effects.freezeResult"));
    RunFrames(2, kFrame); // 2.05 s
    ASSERT_TRUE(Shown("effects.freezeResult"));
    effects->freezeVaultButton->get_onClick()->Invoke();
    RunFrames(1, kFrame);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(vault->get_Entered());
    EXPECT_FALSE(Shown("effects.freezeResult"));
    EXPECT_EQ(effects->overlay->get_alpha(), 0.0f);
}

TEST_F(CrewDetailsTest, TheImmortalMomentPlaysItsMusicOnceAndShowsItsResultAfterNineSeconds)
{
    const Ref<OwnedCrew> crew = Add("Alda", 100, 4, 4);
    Fill(crew);
    Add("Bren");
    CrewDetailsPanel::ImmortalMomentPending() = true;
    Build();
    const Ref<CrewDetailSFX> effects = panel->detailEffects;
    effects->immortalMusic = audio->Clip("anthem", 20.0f);
    Open(crew);
    EXPECT_FALSE(CrewDetailsPanel::ImmortalMomentPending()) << "read and cleared on entry";
    EXPECT_EQ(TextOf(built.Find("effects.immortalName")), "Alda");
    const Ref<ReravUveruv::AudioSource> music = UISoundMgr::get_instance()->musicSource;
    EXPECT_EQ(GameAudio::ClipOf(music), "anthem");
    EXPECT_FALSE(GameAudio::Loops(music));
    RunFrames(178, kFrame); // 8.95 s
    EXPECT_FALSE(Shown("effects.immortalResult"));
    RunFrames(2, kFrame); // 9.05 s
    ASSERT_TRUE(Shown("effects.immortalResult"));
    effects->immortalVaultButton->get_onClick()->Invoke();
    RunFrames(1, kFrame);
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(vault->get_Entered());
}
} // namespace
} // namespace GameTests
