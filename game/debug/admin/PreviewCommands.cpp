// The UI previews and switches of the console: the sample, level-up and server-made rewards, the
// purchase popup, the storefront replacements, the tutorial mask, the scroll sensitivity of every scroll view and a
// hook on every button.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/ImageRef.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace PreviewTexts = Protocol::Admin::Preview;

Ref<CommerceConfig> Commerce()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->gameConfig ? config->gameConfig->commerce : nullptr;
}

namespace RewardTexts = Protocol::Admin::RewardPreview;

// A currency reward of the first currency's symbol.
Ref<Reward> SampleCurrencyReward()
{
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = Reward::Type::Currency;
    reward->quantity = RewardTexts::kCurrencyQuantity;
    reward->symbol = String(CurrencyUtils::ServerName(Currency(0)));
    return reward;
}

Ref<Reward> SampleReward(Reward::Type type, int32_t rarity, int32_t quantity)
{
    const Ref<Reward> reward = ScriptRuntime::New<Reward>();
    reward->type = type;
    reward->rarity = rarity;
    reward->quantity = quantity;
    return reward;
}

Ref<RewardInstance> InstanceOf(int32_t id)
{
    const Ref<RewardInstance> instance = ScriptRuntime::New<RewardInstance>();
    instance->id = id;
    return instance;
}

// The list's first entry; the class library's out-of-range error for an empty or missing list.
template <class T>
Ref<T> FirstOf(const ScriptRuntime::Ref<ScriptRuntime::List<Ref<T>>>& list)
{
    if (!list || list->Count() == 0)
        ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "Index was out of range. Must be non-negative and less than the size of the collection.");
    const Ref<T> first = (*list)[0];
    if (!first)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    return first;
}

std::string TextForm(ReravUveruv::Object* object) { return object ? object->ToString().ToUTF8() : std::string("null"); }
}

String TolvariCommands::ShowLevelUpRewards(const ConsoleArguments&)
{
    const Ref<Rewards> bundle = ScriptRuntime::New<Rewards>();
    bundle->loot = ScriptRuntime::New<Reward::List>();
    bundle->loot->Add(SampleCurrencyReward());
    RewardsPanel::Build().Rewards(bundle).LevelUp(true).Show();
    return String(RewardTexts::kLevelUpShown);
}

String TolvariCommands::ShowRewards(const ConsoleArguments& arguments)
{
    const Ref<Character> captain = Account::get_Captain();
    const Character::ListOf<OwnedCrew> crewList = captain ? captain->crew : nullptr;
    const Ref<Rewards> bundle = ScriptRuntime::New<Rewards>();
    bundle->xp = RewardTexts::kBundleXp;
    bundle->crewXp = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewXPReward>>>();
    RewardsPanel::CrewArray members;
    const int32_t crewCount = std::min(RewardTexts::kMaxCrew, crewList ? crewList->Count() : 0);
    for (int32_t i = 0; i < crewCount; ++i)
    {
        const Ref<OwnedCrew> member = (*crewList)[i];
        const Ref<CrewXPReward> entry = ScriptRuntime::New<CrewXPReward>();
        entry->crewId = member ? member->id : 0;
        entry->xp = RewardTexts::kCrewXp;
        bundle->crewXp->Add(entry);
        members.push_back(member);
    }
    bundle->loot = ScriptRuntime::New<Reward::List>();
    bundle->loot->Add(SampleCurrencyReward());
    const Ref<ImageRef> image = ImageRef::New(String(RewardTexts::kSampleImage));
    for (int32_t i = 1; i <= RewardTexts::kSampleLootCount; ++i)
    {
        const Ref<Reward> loot = SampleReward(Reward::Type::Loot, i, i);
        loot->icon = image;
        bundle->loot->Add(loot);
    }
    // The sample needs a crew member and a ship: without one the command ends in the console's
    // error path, before anything shows.
    const Ref<OwnedCrew> member = FirstOf(crewList);
    const Ref<Reward> crewReward = SampleReward(Reward::Type::Crew, 1, 1);
    crewReward->id = member->id;
    crewReward->symbol = member->symbol;
    crewReward->name = member->name;
    crewReward->icon = member->portrait;
    crewReward->instance = InstanceOf(member->id);
    bundle->loot->Add(crewReward);
    const Ref<Ship> ship = FirstOf(captain ? captain->ships : nullptr);
    const Ref<Reward> shipReward = SampleReward(Reward::Type::Ship, 1, 1);
    shipReward->id = ship->id;
    shipReward->name = ship->name;
    shipReward->icon = ship->icon;
    shipReward->instance = InstanceOf(ship->id);
    bundle->loot->Add(shipReward);

    const int32_t mode = AdminFormat::Count(arguments) > 0 ? AdminFormat::Strict((*arguments)[0]) : ReravUveruv::Random::Range(0, 3);
    if (mode == 0)
        RewardsPanel::Build().Rewards(bundle).Crew(members).NarrativeText(String(RewardTexts::kNarrativeCrew)).Show();
    else if (mode == 1)
        RewardsPanel::Build().Rewards(bundle).NarrativeText(String(RewardTexts::kNarrativeNoCrew)).Show();
    else if (mode == 2)
        RewardsPanel::Build().Success(false).NarrativeText(String(RewardTexts::kNarrativeFailure)).FromQuestType(RewardTexts::kFailureQuestType).Show();
    return String(RewardTexts::kSampleShown);
}

String TolvariCommands::ShowServerRewards(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return OwnHelp("ShowServerRewards");
    // Every number is read before the request goes out.
    const int32_t xp = count >= 2 ? AdminFormat::Strict((*arguments)[1]) : 0;
    const int32_t crewXp = count >= 3 ? AdminFormat::Strict((*arguments)[2]) : 0;
    const bool badges = count >= 4 && AdminFormat::Strict((*arguments)[3]) != 0;
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    asyncCommandInProcess = true;
    AdminMessages::GetRewards((*arguments)[0], xp, crewXp, CallbackDelegate::From([weak, badges](Ref<NetMsgResponse> response) {
        if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
            commands->OnServerRewards(badges, response);
    }), ReplyTo(&TolvariCommands::StandardFailure));
    return String(RewardTexts::kServerRewardsRequested);
}

void TolvariCommands::OnServerRewards(bool badges, Ref<NetMsgResponse> response)
{
    const Ref<TolvariCommands> self(this);
    const Ref<EphemeralResponse> reply = ScriptRuntime::New<EphemeralResponse>();
    if (response)
        response->DeserializeInto(reply.Get());
    const Ref<Rewards> bundle = reply->rewards;
    const Ref<Character> captain = Account::get_Captain();
    RewardsPanel::CrewArray members;
    if (bundle && bundle->crewXp)
        for (int32_t i = 0; i < bundle->crewXp->Count(); ++i)
        {
            const Ref<CrewXPReward> entry = (*bundle->crewXp)[i];
            members.push_back(captain && entry ? captain->FindCrew(entry->crewId) : nullptr);
        }
    RewardsPanel::Builder builder = RewardsPanel::Build();
    builder.Rewards(bundle).NarrativeText(String(RewardTexts::kNarrativeCrew)).Crew(std::move(members));
    // The badge switch is the panel's own setting, which its loot rows hand to every tile.
    const Ref<RewardsPanel> panel = UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<RewardsPanel>() : nullptr;
    if (!IsLive(panel))
    {
        LogAndLowerFlag({String(RewardTexts::kNoRewardsPanel)});
        return;
    }
    panel->hideAmounts = badges;
    builder.Show();
    if (IsLive(self))
        asyncCommandInProcess = false;
}

String TolvariCommands::ShowPurchasePopup(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) < 2)
        return OwnHelp("ShowPurchasePopup");
    // A non-number raises to whoever ran the command, before the popup shows.
    const int32_t amount = AdminFormat::Strict((*arguments)[1]);
    const Ref<Cost> cost = Cost::Make(amount, CurrencyUtils::FromCode((*arguments)[0]));
    PurchasePopupPanel::Build()
        .Message(String(RewardTexts::kPurchaseMessage))
        .Cost(cost)
        .OnCompletion([] { Console::Log(String(RewardTexts::kPurchaseCompleted)); })
        .Show();
    return String(RewardTexts::kPurchaseShown);
}

String TolvariCommands::Storefront(const ConsoleArguments& arguments)
{
    const String usage(PreviewTexts::kUsagePrefix + OwnHelp("Storefront").ToUTF8());
    const size_t count = AdminFormat::Count(arguments);
    if (count == 3 && AdminFormat::Word(arguments, 0) == PreviewTexts::kReplaceWord)
    {
        const Ref<CommerceConfig> commerce = Commerce();
        if (!commerce)
            return usage;
        commerce->ReplaceStorefront((*arguments)[1], (*arguments)[2]);
        return String(PreviewTexts::kReplaced);
    }
    if (count == 1 && AdminFormat::Word(arguments, 0) == PreviewTexts::kResetWord)
    {
        NetMsg::Get(String(Protocol::Tutorial::kResetStorefrontsPath), CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                    CallbackDelegate::From([](Ref<NetMsgResponse>) {}), nullptr);
        return String(PreviewTexts::kReset);
    }
    if (count == 0)
    {
        if (const Ref<CommerceConfig> commerce = Commerce(); commerce && commerce->storefronts)
            for (int32_t i = 0; i < commerce->storefronts->Count(); ++i)
                if (const Ref<StoreFronts> front = (*commerce->storefronts)[i])
                    Console::Log(AdminFormat::Texts(PreviewTexts::kStorefrontFormat, {front->name, front->layout}));
        return String("");
    }
    return usage;
}

String TolvariCommands::ToggleMask(const ConsoleArguments&)
{
    const Ref<TutorialMaskPanel> mask = UIMgr::get_Instance()->FindPanel<TutorialMaskPanel>();
    return String(mask && mask->ToggleVisible() ? PreviewTexts::kMaskShown : PreviewTexts::kMaskHidden);
}

String TolvariCommands::SetScroll(const ConsoleArguments& arguments)
{
    using ReravUveruv::UI::ScrollRect;
    const auto found = ReravUveruv::Resources::ConvertObjects<ScrollRect>(
        ReravUveruv::Resources::FindObjectsOfTypeAll(ReravUveruv::SystemTypeOf<ScrollRect>()));
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return String(std::string(PreviewTexts::kScrollUsage1) + PreviewTexts::kScrollUsage2 + PreviewTexts::kScrollUsage3);
    bool horizontalOnly = false;
    bool verticalOnly = false;
    std::string prefix;
    String sensitivityText = (*arguments)[0];
    if (count == 2)
    {
        horizontalOnly = AdminFormat::Word(arguments, 0) == PreviewTexts::kHorizontalWord;
        verticalOnly = !horizontalOnly && AdminFormat::Word(arguments, 0) == PreviewTexts::kVerticalWord;
        prefix = horizontalOnly ? PreviewTexts::kHorizontalPrefix : verticalOnly ? PreviewTexts::kVerticalPrefix : "";
        sensitivityText = (*arguments)[1];
    }
    // A non-number raises to whoever ran the command, before any view changes.
    const float sensitivity = AdminFormat::StrictFloat(sensitivityText);
    if (found)
        for (size_t i = 0; i < found->GetLength(); ++i)
        {
            const Ref<ScrollRect> view = (*found)[i];
            if (!IsLive(view) || (horizontalOnly && !view->get_horizontal()) || (verticalOnly && !view->get_vertical()))
                continue;
            view->set_scrollSensitivity(sensitivity);
        }
    float boxed = sensitivity;
    const std::string number = ScriptRuntime::ObjectToString(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &boxed));
    return String(prefix + PreviewTexts::kScrollSet + number);
}

String TolvariCommands::ButtonHelperCommand(const ConsoleArguments&)
{
    using ReravUveruv::UI::Button;
    ReravUveruv::Debug::Log(Ref<::ScriptingObject>(String(PreviewTexts::kButtonHelperLine).Get()));
    const auto buttons = ReravUveruv::Object::FindObjectsOfType<Button>();
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    if (buttons)
        for (size_t i = 0; i < buttons->GetLength(); ++i)
        {
            const Ref<Button> button = (*buttons)[i];
            if (!IsLive(button) || !button->get_onClick())
                continue;
            const Ref<ReravUveruv::Transform> parent = button->get_transform()->get_parent();
            const String description = AdminFormat::Texts(
                PreviewTexts::kButtonFormat, {button->get_name(), String(TextForm(button.Get())), String(TextForm(parent.Get()))});
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, description] {
                if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
                    commands->ButtonHelperOnClick(description);
            }));
        }
    return String("");
}

void TolvariCommands::ButtonHelperOnClick(String) {}
}
