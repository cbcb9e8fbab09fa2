// The grant commands: entitlements, items, buffs, starbase items and donations, crew, currencies,
// VIP, energy, tickets, missions, places and loadouts, each ending in admin requests.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemTypes.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/starbase/StarbaseRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/util/Liveness.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace GrantTexts = Protocol::Admin::Grant;
namespace Api = Protocol::AdminApi;
using AdminFormat::Arg;
using AdminFormat::Checked;
using AdminFormat::Count;
using AdminFormat::Lenient;
using AdminFormat::StartsWith;
using AdminFormat::Number;
using AdminFormat::Strict;

// Runs the function for each fleet item of the captain's starbase, in list order; false without a
// starbase.
template <class Function>
bool EachFleetItem(Function&& function)
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Game::Starbase> starbase = captain ? captain->get_Starbase() : nullptr;
    if (!starbase)
        return false;
    if (const auto& items = starbase->get_FleetItems())
        for (int32_t i = 0; i < items->Count(); ++i)
            if (const Ref<Item> item = (*items)[i])
                function(item);
    return true;
}

bool EqualsIgnoringCase(const String& text, const char* word)
{
    return ConsoleUpper(text).Units() == ConsoleUpper(String(word)).Units();
}
}

CallbackDelegate TolvariCommands::ReplyTo(void (TolvariCommands::*callback)(Ref<NetMsgResponse>))
{
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    return CallbackDelegate::From([weak, callback](Ref<NetMsgResponse> response) {
        const Ref<TolvariCommands> commands = weak.Lock();
        if (IsLive(commands))
            ((*commands).*callback)(response);
    });
}

String TolvariCommands::OwnHelp(const char* handler)
{
    for (const Protocol::Admin::CommandRow& row : Protocol::Admin::kCommands)
        if (std::string_view(row.handler) == handler)
            return HelpFor(String(row.names[0]));
    return HelpFor(String(handler));
}

Ref<OwnedCrew> TolvariCommands::FindCrew(const String& text)
{
    const Ref<Character> captain = Account::get_Captain();
    int32_t id = 0;
    if (captain && AdminFormat::TryRead(text, &id))
        if (Ref<OwnedCrew> crew = captain->FindCrew(id))
            return crew;
    Console::Log(String(std::string(GrantTexts::kFallbackNoticeStart) + text.ToUTF8() + GrantTexts::kFallbackNoticeEnd));
    if (!captain || !captain->crew)
        return nullptr;
    for (int32_t i = 0; i < captain->crew->Count(); ++i)
    {
        const Ref<OwnedCrew> crew = (*captain->crew)[i];
        if (crew && !text.IsNull() && crew->symbol == text)
            return crew;
    }
    return nullptr;
}

// [SECTION] Entitlements, items, buffs and starbase

String TolvariCommands::Grant(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 1)
        return String(GrantTexts::kGrantUsage);
    asyncCommandInProcess = true;
    AdminMessages::GrantEntitlement(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kGrantedFormat, {Arg(arguments, 0)});
}

String TolvariCommands::Revoke(const ConsoleArguments& arguments)
{
    if (Count(arguments) != 1)
        return String(GrantTexts::kRevokeUsage);
    asyncCommandInProcess = true;
    AdminMessages::RevokeEntitlement(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kRevokedFormat, {Arg(arguments, 0)});
}

String TolvariCommands::GiveRandomItems(const ConsoleArguments& arguments)
{
    const int32_t count = Count(arguments) > 0 ? Lenient(Arg(arguments, 0)) : 1;
    asyncCommandInProcess = true;
    AdminMessages::GiveRandomItems(count, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kRandomItemsFormat, {Number(count)});
}

String TolvariCommands::Give(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(GrantTexts::kMissingArgument);
    if (Count(arguments) >= 3)
        return String(GrantTexts::kTooManyArguments);
    const String symbol = Arg(arguments, 0);
    const int32_t count = Count(arguments) > 1 ? Lenient(Arg(arguments, 1)) : 1;
    asyncCommandInProcess = true;
    AdminMessages::GiveItem(symbol, count, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kItemGivenFormat, {symbol, Number(count)});
}

String TolvariCommands::GiveStarbaseItems(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(GrantTexts::kMissingCount);
    if (Count(arguments) >= 2)
        return String(GrantTexts::kTooManyArguments);
    const int32_t count = Lenient(Arg(arguments, 0));
    std::string symbols;
    // No flag: a script need not wait for these.
    const bool found = EachFleetItem([&](const Ref<Item>& item) {
        AdminMessages::GiveItem(item->symbol, count, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        symbols += item->symbol.ToUTF8() + GrantTexts::kStarbaseItemSeparator;
    });
    return found ? AdminFormat::Texts(GrantTexts::kStarbaseItemsFormat, {String(symbols), Number(count)}) : String(GrantTexts::kNoStarbase);
}

String TolvariCommands::RemoveStarbaseItems(const ConsoleArguments& arguments)
{
    if (Count(arguments) > 0)
        return String(GrantTexts::kRemoveUsage);
    std::string symbols;
    const bool found = EachFleetItem([&](const Ref<Item>& item) {
        // A fleet item's id is its archetype id.
        const int32_t held = Item::InventoryCount(item->id);
        if (held <= 0)
            return;
        AdminMessages::RemoveItem(item->id, held, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        symbols += item->symbol.ToUTF8() + GrantTexts::kRemovedItemSeparator;
    });
    return found ? AdminFormat::Texts(GrantTexts::kRemovedItemsFormat, {String(symbols)}) : String(GrantTexts::kNoStarbase);
}

String TolvariCommands::ListBuffs(const ConsoleArguments&)
{
    const Ref<Character> captain = Account::get_Captain();
    std::u16string rows;
    int32_t count = 0;
    if (captain)
        if (const auto buffs = captain->GetAllItemsOfType(static_cast<ItemType>(Protocol::Starbase::kBuffItemType)))
            for (int32_t i = 0; i < buffs->Count(); ++i)
            {
                const Ref<Item> buff = (*buffs)[i];
                rows += AdminFormat::Texts(GrantTexts::kBuffRowFormat, {Number(i), buff ? buff->get_Name() : String("")}).Units();
                ++count;
            }
    return AdminFormat::Texts(GrantTexts::kBuffListFormat, {Number(count), String(std::u16string_view(rows))});
}

String TolvariCommands::GiveBuff(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GiveBuff");
    asyncCommandInProcess = true;
    AdminMessages::GiveBuff(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kBuffGivenFormat, {Arg(arguments, 0)});
}

String TolvariCommands::RemoveBuff(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("RemoveBuff");
    asyncCommandInProcess = true;
    AdminMessages::RemoveBuff(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kBuffRemovedFormat, {Arg(arguments, 0)});
}

String TolvariCommands::CompleteStarbaseRoom(const ConsoleArguments& arguments)
{
    if (Count(arguments) > 0)
        return String(GrantTexts::kRoomUsage);
    AdminMessages::CompleteStarbaseRoom(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kRoomCompleted);
}

String TolvariCommands::DonateAmountTo(const ConsoleArguments& arguments)
{
    const size_t count = Count(arguments);
    if (count < 3)
        return String(GrantTexts::kDonateUsage);
    const String amount = Arg(arguments, 0);
    if (count == 3)
    {
        AdminMessages::DonateToRoom(amount, Arg(arguments, 1), Arg(arguments, 2), ReplyTo(&TolvariCommands::StandardSuccess),
                                    ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(GrantTexts::kDonatedFormat, {amount, Arg(arguments, 1), Arg(arguments, 2)});
    }
    const int32_t n = Strict(Arg(arguments, 1));
    std::u16string result;
    for (int32_t i = 1; i <= n; ++i)
    {
        // Item i is argument 2 + i counted from 1 (index i + 1); the room follows the n items.
        const String item = Checked(arguments, size_t(i) + 1);
        const String room = Checked(arguments, size_t(n) + 2);
        AdminMessages::DonateToRoom(amount, item, room, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        result += AdminFormat::Texts(GrantTexts::kDonatedFormat, {amount, item, room}).Units();
    }
    return String(std::u16string_view(result));
}

// [SECTION] Crew

String TolvariCommands::GiveCrew(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GiveCrew");
    const int32_t level = Count(arguments) > 1 ? Lenient(Arg(arguments, 1)) : 1;
    const int32_t second = Count(arguments) > 2 ? Lenient(Arg(arguments, 2)) : 1;
    asyncCommandInProcess = true;
    AdminMessages::GiveCrew(Arg(arguments, 0), level, second, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kCrewGivenFormat, {Arg(arguments, 0), Number(level), Number(second)});
}

String TolvariCommands::GiveXp(const ConsoleArguments& arguments)
{
    if (Count(arguments) < 2)
        return OwnHelp("GiveXp");
    const Ref<OwnedCrew> crew = FindCrew(Arg(arguments, 0));
    if (!crew)
        return String(GrantTexts::kCrewNotFound);
    const int32_t amount = Strict(Arg(arguments, 1));
    asyncCommandInProcess = true;
    AdminMessages::GiveXp(crew->id, amount, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kCrewXp);
}

String TolvariCommands::GiveCharacterXp(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GiveCharacterXp");
    const int32_t amount = Strict(Arg(arguments, 0));
    asyncCommandInProcess = true;
    AdminMessages::GiveCharacterXp(amount, ReplyTo(&TolvariCommands::OnXPGrantSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kPlayerXp);
}

void TolvariCommands::OnXPGrantSuccess(Ref<NetMsgResponse> response)
{
    LogAndLowerFlag({String(Protocol::Admin::kRequestSucceeded)});
    const Ref<EphemeralQuestResponse> result = ScriptRuntime::New<EphemeralQuestResponse>();
    if (response)
        response->DeserializeInto(result.Get());
    RewardsPanel::Build().Rewards(result->rewards).LevelRewards(result->questRewards).Show();
}

String TolvariCommands::FuseCrew(const ConsoleArguments& arguments)
{
    if (Count(arguments) < 2)
        return OwnHelp("FuseCrew");
    const int32_t first = Strict(Arg(arguments, 0));
    const int32_t second = Strict(Arg(arguments, 1));
    asyncCommandInProcess = true;
    CrewMessages::Fuse(first, second, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kFuse);
}

String TolvariCommands::FuseCrewWithItem(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("FuseCrewWithItem");
    const int32_t crew = Strict(Arg(arguments, 0));
    asyncCommandInProcess = true;
    CrewMessages::FuseWithHonorableCitations(crew, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kFuseWithItem);
}

// [SECTION] Currencies, VIP, energy and tickets

namespace
{
String GiveCurrency(TolvariCommands& commands, const ConsoleArguments& arguments, Currency currency, const char* format)
{
    if (Count(arguments) == 0)
        return String(GrantTexts::kCurrencyUsage);
    const int32_t amount = Strict(Arg(arguments, 0));
    commands.asyncCommandInProcess = true;
    AdminMessages::GiveMoney(currency, amount, commands.ReplyTo(&TolvariCommands::StandardSuccess),
                             commands.ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(format, {Number(amount)});
}
}

String TolvariCommands::GiveNonpremium(const ConsoleArguments& arguments)
{
    return GiveCurrency(*this, arguments, Currency::Credits, GrantTexts::kNonpremiumFormat);
}
String TolvariCommands::GivePremiumPurchasable(const ConsoleArguments& arguments)
{
    return GiveCurrency(*this, arguments, Currency::Veltrium, GrantTexts::kPurchasableFormat);
}
String TolvariCommands::GivePremiumEarnable(const ConsoleArguments& arguments)
{
    return GiveCurrency(*this, arguments, Currency::Merits, GrantTexts::kEarnableFormat);
}
String TolvariCommands::GiveHonor(const ConsoleArguments& arguments)
{
    return GiveCurrency(*this, arguments, Currency::Honor, GrantTexts::kHonorFormat);
}

String TolvariCommands::VipCommand(const ConsoleArguments& arguments)
{
    const Ref<Account> account = Account::get_Instance();
    const auto status = [&] {
        return AdminFormat::Texts(GrantTexts::kVipStatusFormat, {Number(account ? account->vipLevel : 0), Number(account ? account->vipPoints : 0)});
    };
    if (Count(arguments) == 0)
    {
        Console::Log(OwnHelp("VipCommand"));
        return status();
    }
    const String word = Arg(arguments, 0);
    if (word.IsNull() || StartsWith(GrantTexts::kInfoWord, word))
        return status();
    if (StartsWith(Api::kPointsKey, word))
    {
        if (Count(arguments) < 2)
            return String(GrantTexts::kVipPointsUsage);
        const int32_t points = Strict(Arg(arguments, 1));
        AdminMessages::AddVipPoints(points, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(GrantTexts::kVipPointsFormat, {Number(points)});
    }
    if (StartsWith(Api::kLevelKey, word))
    {
        if (Count(arguments) < 2)
            return String(GrantTexts::kVipLevelUsage);
        const int32_t level = Strict(Arg(arguments, 1));
        AdminMessages::SetVipLevel(level, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(GrantTexts::kVipLevelFormat, {Number(level)});
    }
    return OwnHelp("VipCommand");
}

String TolvariCommands::Kairons(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
    {
        const Ref<Character> captain = Account::get_Captain();
        return Number(captain && captain->replayEnergy ? captain->replayEnergy->get_Balance() : 0);
    }
    const String word = Arg(arguments, 0);
    if (word == String(GrantTexts::kBoostResetWord))
    {
        AdminMessages::ResetEnergyBoost(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(GrantTexts::kBoostReset);
    }
    int32_t amount = 0;
    if (AdminFormat::TryRead(word, &amount))
    {
        asyncCommandInProcess = true;
        AdminMessages::SetEnergy(amount, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(GrantTexts::kEnergySetFormat, {Number(amount)});
    }
    return AdminFormat::Texts(GrantTexts::kBadArgumentFormat, {word.IsNull() ? String("") : word, OwnHelp("Kairons")});
}

String TolvariCommands::Tickets(const ConsoleArguments& arguments)
{
    if (Count(arguments) < 2)
        return OwnHelp("Tickets");
    const String kind = Arg(arguments, 0);
    if (EqualsIgnoringCase(Arg(arguments, 1), GrantTexts::kTicketResetWord))
    {
        asyncCommandInProcess = true;
        AdminMessages::ResetTickets(kind, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(GrantTexts::kTicketsResetFormat, {kind});
    }
    const int32_t amount = Strict(Arg(arguments, 1));
    asyncCommandInProcess = true;
    AdminMessages::AddTickets(kind, amount, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(GrantTexts::kTicketsAddedFormat, {kind});
}

String TolvariCommands::CadetTickets(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("CadetTickets");
    if (EqualsIgnoringCase(Arg(arguments, 0), GrantTexts::kTicketResetWord))
    {
        asyncCommandInProcess = true;
        AdminMessages::ResetCadetTickets(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(GrantTexts::kCadetReset);
    }
    const int32_t amount = Strict(Arg(arguments, 0));
    asyncCommandInProcess = true;
    AdminMessages::AddCadetTickets(amount, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kCadetAdded);
}

// [SECTION] Missions, places and loadouts

String TolvariCommands::GiveMission(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return String(GrantTexts::kMissionUsage);
    asyncCommandInProcess = true;
    AdminMessages::GiveMission(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kMissionGiven);
}

String TolvariCommands::SkipMission(const ConsoleArguments& arguments)
{
    asyncCommandInProcess = true;
    if (Count(arguments) == 0)
    {
        AdminMessages::SkipMission(String(), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(GrantTexts::kSkipCurrent);
    }
    AdminMessages::SkipMission(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(std::string(GrantTexts::kSkipped) + Arg(arguments, 0).ToUTF8());
}

String TolvariCommands::GivePlace(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GivePlace");
    asyncCommandInProcess = true;
    AdminMessages::GivePlace(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kPlaceGiven);
}

String TolvariCommands::GiveShipLoadout(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("GiveShipLoadout");
    AdminMessages::GiveShipLoadout(Arg(arguments, 0), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(GrantTexts::kLoadoutGiven);
}
}
