#pragma once
// TimePortalTests: buys every kind of time-portal offer with in-game currency and checks that the
// player received it: the crew and boost packs in both sizes, the supply kit, every spin of the
// wheel and fourteen honor-hall offers, each of which must take exactly its price in honor.
// MakePackPurchase and MakeHonorHallPurchase carry the purchase flows; the tests differ only in
// their arguments and checks.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <array>
#include <cstdint>
#include <string>

namespace Game
{
// The store content the suite buys, as the time portal offers it.
namespace TimePortalContent
{
// The pack keys in lookup order: premium single and ten, standard single and ten, basic single and ten.
inline constexpr std::array<const char*, 6> kPackKeys = {"premium_single", "premium_ten", "standard_single",
                                                         "standard_ten",   "basic_single", "basic_ten"};
// The rewards' image names of the honor hall's items.
inline constexpr char kCitation[] = "citation";
inline constexpr char kRation[] = "replicator_ration";
inline constexpr char kTraining[] = "training";
// The honor store's object, and the portrait object of a crew choice of the purchase results.
inline constexpr char kHonorStoreObject[] = "HonorStorePanel";
inline constexpr char kPortraitObject[] = "Portrait";
// The Kairon cost a supply kit's energy pack leaves on a dispute's crew selection: the start
// button shows the discounted cost, none.
inline constexpr char kFreeCost[] = "0";

// What an honor-hall test checks after the purchase.
enum class Verified
{
    Crew,       // the offer's name among the crew
    ChosenCrew, // the portrait of the crew member picked
    Items,      // the reward item with its count
};
struct HonorOffer
{
    const char* test;
    const char* itemName;
    const char* description;
    int32_t price;
    bool choosesCrew;
    bool exactName;
    int32_t priceArgument;
    Verified verified;
    const char* reward; // Items only
    int32_t count;
};
// The fourteen honor-hall tests in declaration order.
extern const std::array<HonorOffer, 14> kHonorOffers;
}

class TimePortalTests : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TimePortalTests, ReravUveruv::ViroZizuvadez)
public:
    using IEnumeratorRef = ScriptRuntime::IEnumeratorRef;

    int32_t honorBeforePurchase = 0;
    std::string chosenCrewName;
    std::string chosenCrewPortraitName;

    // The index of a pack key in the lookup, or -1 for any other text.
    static int32_t PackIndex(const std::string& packKey);

    IEnumeratorRef SetUpClass();
    IEnumeratorRef TearDown();
    IEnumeratorRef MakePackPurchase(std::string packKey, bool crewStore);
    IEnumeratorRef MakeHonorHallPurchase(std::string itemName, std::string description, bool choosesCrew, bool exactName, int32_t price);
    // One honor-hall test over its offer: the purchase, the rewards and the honor taken.
    IEnumeratorRef HonorHallTest(TimePortalContent::HonorOffer offer);

    IEnumeratorRef TimePortal_HonorHall_LegendaryCrew_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_CaptainCrew_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_LegendaryBehold_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_SuperRareBehold_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_UncommonCitation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_RareCitation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_SuperRareCitation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_LegendaryCitation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_IntermediateReplicatorRation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_AdvancedReplicatorRation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_DynamicReplicatorRation_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_AdvancedTraining_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_DynamicTraining_5x_CanPurchase();
    IEnumeratorRef TimePortal_HonorHall_DynamicTraining_50x_CanPurchase();

    IEnumeratorRef TimePortal_StandardCrew_Single_CanPurchase();
    IEnumeratorRef TimePortal_StandardCrew_Ten_CanPurchase();
    IEnumeratorRef TimePortal_PremiumCrew_Single_CanPurchase();
    IEnumeratorRef TimePortal_PremiumCrew_Ten_CanPurchase();
    IEnumeratorRef TimePortal_BasicBoost_Single_CanPurchase();
    IEnumeratorRef TimePortal_BasicBoost_Ten_CanPurchase();
    IEnumeratorRef TimePortal_StandardBoost_Single_CanPurchase();
    IEnumeratorRef TimePortal_StandardBoost_Ten_CanPurchase();
    IEnumeratorRef TimePortal_PremiumBoost_Single_CanPurchase();
    IEnumeratorRef TimePortal_PremiumBoost_Ten_CanPurchase();

    IEnumeratorRef TimePortal_Zelbo_Spin_All_CanPurchase();
    IEnumeratorRef TimePortal_SupplyKit_CanPurchase();
};

void RegisterTimePortalTestsClasses(ScriptRuntime::ImageBuilder& image);
}
