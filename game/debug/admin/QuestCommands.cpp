// The quest, conflict and map commands: the open quests and their resume, free-standing quests,
// quest progress, conflicts, the conflict-god and item-god modes, the location, travel and
// listings, scans and the sector map view.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/AdminReplies.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/map/Map.h"
#include "game/features/map/Scanning.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Liveness.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace QuestTexts = Protocol::Admin::Quest;
using AdminFormat::Number;

// Prints the text in the console when the reply comes.
CallbackDelegate PrintingLine(String line)
{
    return CallbackDelegate::From([line](Ref<NetMsgResponse>) { Console::Log(line); });
}

// Prints the header, then each text of the reply's list on its own indented line.
CallbackDelegate PlaceListing(String header)
{
    return CallbackDelegate::From([header](Ref<NetMsgResponse> response) {
        const Ref<EphemeralListResponse> reply = ScriptRuntime::New<EphemeralListResponse>();
        if (response)
            response->DeserializeInto(reply.Get());
        Console::Log(header);
        if (reply->Result)
            for (int32_t i = 0; i < reply->Result->Count(); ++i)
                Console::Log(String(QuestTexts::kIndent + (*reply->Result)[i].ToUTF8()));
    });
}
}

String TolvariCommands::StartQuest(const ConsoleArguments& arguments)
{
    // A malformed number raises to whoever ran the command.
    const int32_t chosen = AdminFormat::Count(arguments) > 0 ? AdminFormat::Strict((*arguments)[0]) : 0;
    std::u16string text(String(QuestTexts::kListHeader).Units());
    Ref<Quest> remembered;
    int32_t counter = 1;
    if (const Ref<Character> captain = Character::Captain(); captain && captain->missions)
        for (int32_t i = 0; i < captain->missions->Count(); ++i)
        {
            const Ref<Mission> mission = (*captain->missions)[i];
            const Ref<Quest> quest = mission ? mission->currentQuest : nullptr;
            if (!quest || quest->status == QuestTexts::kHiddenStatus)
                continue;
            text += AdminFormat::Texts(QuestTexts::kListLineFormat, {Number(counter), mission->symbol, quest->name}).Units();
            if (counter == chosen)
                remembered = quest;
            ++counter;
        }
    text += String(QuestTexts::kListTrailer).Units();
    const String list{std::u16string_view(text)};
    if (remembered)
    {
        remembered->Resume(ScriptRuntime::Delegate<void(bool)>::From([remembered](bool resumed) {
            if (!resumed)
                Console::Log(String(QuestTexts::kResumeFailed));
            else
                remembered->OnResumeComplete({});
        }));
        return String(QuestTexts::kResuming);
    }
    if (chosen >= 1)
        return String(QuestTexts::kNoSuchNumber + std::to_string(chosen) + QuestTexts::kSeparator + list.ToUTF8());
    return list;
}

String TolvariCommands::ForceQuest(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return OwnHelp("ForceQuest");
    AdminMessages::StartFreestandingQuest((*arguments)[0], ReplyTo(&TolvariCommands::StandardSuccess),
                                          ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(QuestTexts::kForcedFormat, {(*arguments)[0]});
}

String TolvariCommands::ClearQuestProgress(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return OwnHelp("ClearQuestProgress");
    asyncCommandInProcess = true;
    AdminMessages::ClearQuestProgress((*arguments)[0], ReplyTo(&TolvariCommands::StandardSuccess),
                                      ReplyTo(&TolvariCommands::StandardFailure));
    return AdminFormat::Texts(QuestTexts::kClearedFormat, {(*arguments)[0]});
}

String TolvariCommands::StartConflict(const ConsoleArguments& arguments)
{
    const ScriptRuntime::WeakRef<TolvariCommands> weak{Ref<TolvariCommands>(this)};
    const auto lower = [weak] {
        if (const Ref<TolvariCommands> commands = weak.Lock(); IsLive(commands))
            commands->asyncCommandInProcess = false;
    };
    asyncCommandInProcess = true;
    if (AdminFormat::Count(arguments) > 0)
    {
        AdminMessages::StartConflict((*arguments)[0], CallbackDelegate::From([lower](Ref<NetMsgResponse> response) {
                                         Console::Log(String(QuestTexts::kConflictStarted));
                                         UIMgr::SetUILocked(false);
                                         const Ref<QuestEphemeral> reply = ScriptRuntime::New<QuestEphemeral>();
                                         if (response)
                                             response->DeserializeInto(reply.Get());
                                         if (reply->quest)
                                             reply->quest->OpenUI(NullQuestContext::get_Instance(), MasteryLevel(0));
                                         lower();
                                     }),
                                     ReplyTo(&TolvariCommands::StandardFailure));
        return String(QuestTexts::kChangeRequested);
    }
    AdminMessages::Conflicts(CallbackDelegate::From([lower](Ref<NetMsgResponse> response) {
                                 const Ref<ConflictsEphemeral> reply = ScriptRuntime::New<ConflictsEphemeral>();
                                 if (response)
                                     response->DeserializeInto(reply.Get());
                                 std::string text = QuestTexts::kConflictsHeader;
                                 if (reply->conflicts)
                                     for (int32_t i = 0; i < reply->conflicts->Count(); ++i)
                                     {
                                         const Ref<ConflictDesc> conflict = (*reply->conflicts)[i];
                                         text += QuestTexts::kConflictsLineEnd + (conflict ? conflict->ToString().ToUTF8() : std::string());
                                     }
                                 Console::Log(String(text + QuestTexts::kConflictsTrailer));
                                 lower();
                             }),
                             ReplyTo(&TolvariCommands::StandardFailure));
    return String(QuestTexts::kListingRequested);
}

String TolvariCommands::ConflictGod(const ConsoleArguments&)
{
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return String(QuestTexts::kConflictGodOff);
    captain->requestOption2 = !captain->requestOption2;
    return String(captain->requestOption2 ? QuestTexts::kConflictGodOn : QuestTexts::kConflictGodOff);
}

String TolvariCommands::ItemGod(const ConsoleArguments& arguments)
{
    const Ref<Character> captain = Character::Captain();
    if (!captain)
        return String(QuestTexts::kItemGodOff);
    if (captain->itemDebugMode != 0)
    {
        captain->itemDebugMode = 0;
        return String(QuestTexts::kItemGodOff);
    }
    captain->itemDebugMode = AdminFormat::Count(arguments) == 1 ? 2 : 1;
    return String(QuestTexts::kItemGodOnPrefix + std::to_string(captain->itemDebugMode));
}

String TolvariCommands::WhereAmI(const ConsoleArguments&)
{
    const Ref<Character> captain = Character::Captain();
    const Ref<Location> location = captain ? captain->location : nullptr;
    return AdminFormat::Texts(QuestTexts::kWhereFormat, {location ? location->system : String(""), location ? location->place : String("")});
}

String TolvariCommands::NavigateToPlace(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return OwnHelp("NavigateToPlace");
    const String first = (*arguments)[0];
    if (ConsoleUpper(first).Units() == ConsoleUpper(String(QuestTexts::kListWord)).Units())
    {
        if (count == 1)
            AdminMessages::ListSystems(PlaceListing(String(QuestTexts::kSystemsHeader)), ReplyTo(&TolvariCommands::StandardFailure));
        else if (count == 2)
            AdminMessages::ListPlacesInSystem((*arguments)[1],
                                              PlaceListing(String(QuestTexts::kPlacesPrefix + (*arguments)[1].ToUTF8() + QuestTexts::kPlacesSuffix)),
                                              ReplyTo(&TolvariCommands::StandardFailure));
        else
            return OwnHelp("NavigateToPlace");
        return String("");
    }
    Console::Log(AdminFormat::Texts(QuestTexts::kTravellingFormat, {first}));
    MissionMessages::NavigateToPlace(first, PrintingLine(AdminFormat::Texts(QuestTexts::kArrivedFormat, {first})),
                                     ReplyTo(&TolvariCommands::StandardFailure));
    return String("");
}

String TolvariCommands::DoScan(const ConsoleArguments& arguments)
{
    const auto results = CallbackDelegate::From([](Ref<NetMsgResponse> response) { ScanButtonPanel::OnScanResults(response); });
    if (AdminFormat::Count(arguments) == 0)
    {
        ScanMessages::DoScan(0, results, ReplyTo(&TolvariCommands::StandardFailure));
        return String(QuestTexts::kScanning);
    }
    if ((*arguments)[0].ToUTF8() == Protocol::Admin::Fleet::kActivityResetWord)
    {
        AdminMessages::ScanReset(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(QuestTexts::kScanReset);
    }
    AdminMessages::Scan((*arguments)[0], results, ReplyTo(&TolvariCommands::StandardFailure));
    return String(QuestTexts::kScanningPrefix + (*arguments)[0].ToUTF8());
}

String TolvariCommands::MapWithZoom(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) < 3)
        return OwnHelp("MapWithZoom");
    const Ref<SectorMapPanelBuilder> builder = SectorMapPanel::Open();
    // Malformed numbers raise to whoever ran the command.
    const float x = float(AdminFormat::Strict((*arguments)[0]));
    const float y = float(AdminFormat::Strict((*arguments)[1]));
    const float seconds = AdminFormat::StrictFloat((*arguments)[2]);
    if (builder)
        builder->ToPoint(x, y)->Time(seconds)->Show();
    return String("");
}
}
