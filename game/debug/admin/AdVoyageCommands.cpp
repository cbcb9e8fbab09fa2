// The ad and voyage command sets: the rewarded-video glue and its admin reset; the voyage's start,
// description, refresh, revive, recall, speed-up, completion, HP, fast-forward and dilemmas, the
// voyage panels and the crew-slot filler.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/voyages/VoyagePanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/platform/VideoAds.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace AdTexts = Protocol::Admin::Ads;
namespace VoyageTexts = Protocol::Admin::Voyage;
using AdminFormat::Texts;

ConsoleArguments NoArguments() { return ScriptRuntime::NewArray<String>(0); }

// The arguments after the first.
ConsoleArguments Rest(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    const ConsoleArguments rest = ScriptRuntime::NewArray<String>(count > 0 ? count - 1 : 0);
    for (size_t i = 1; i < count; ++i)
        (*rest)[i - 1] = (*arguments)[i];
    return rest;
}

// The usage text of the voyage set's row for the handler.
String VoyageUsage(const char* handler)
{
    for (const Protocol::Admin::CommandRow& row : Protocol::Admin::kVoyageCommands)
        if (std::string_view(row.handler) == handler)
            return String(row.usage);
    return String("");
}

void Print(const String& line) { Console::Log(line); }

Ref<Voyage> ActiveVoyage() { return VoyageService::get_Instance()->FindActive(); }

// Sends the request for the active voyage's id, the flag raised first when asked, and returns the
// text; nothing is sent without an active voyage.
String ForActiveVoyage(const String& text, bool raiseFlag, const std::function<void(int32_t)>& send)
{
    const Ref<Voyage> voyage = ActiveVoyage();
    if (!voyage)
        return String(VoyageTexts::kNoActiveVoyage);
    if (raiseFlag)
        TolvariCommands::set_AsynchCommandInProcess(true);
    send(voyage->id);
    return text;
}

// Runs the printout, then lowers the console's flag.
CallbackDelegate Printout(std::function<void(const Ref<NetMsgResponse>&)> print)
{
    return CallbackDelegate::From([print](Ref<NetMsgResponse> response) {
        print(response);
        TolvariCommands::set_AsynchCommandInProcess(false);
    });
}

String SkillName(Skill skill) { return SkillUtil::ToString(skill); }

void PrintDescription(const String& symbol)
{
    const Ref<Character> captain = Character::Captain();
    const Ref<VoyageDescription> description = captain ? captain->GetVoyageDescription(symbol) : nullptr;
    if (!description)
        return;
    Print(Texts(VoyageTexts::kNameFormat, {description->name}));
    Print(String(VoyageTexts::kSkillsHeader));
    const Ref<VoyageOrdersSkills> skills = description->skills;
    Print(Texts(VoyageTexts::kPrimaryFormat, {SkillName(skills ? skills->primarySkill : Skill::None)}));
    Print(Texts(VoyageTexts::kSecondaryFormat, {SkillName(skills ? skills->secondarySkill : Skill::None)}));
    Print(String(VoyageTexts::kSlotsHeader));
    if (description->crewSlots)
        for (int32_t i = 0; i < description->crewSlots->Count(); ++i)
            if (const Ref<VoyageCrewSlot> slot = (*description->crewSlots)[i])
            {
                Print(Texts(VoyageTexts::kSlotSymbolFormat, {slot->symbol}));
                Print(Texts(VoyageTexts::kSlotNameFormat, {slot->name}));
                Print(Texts(VoyageTexts::kSlotSkillFormat, {SkillName(slot->skill)}));
            }
    Print(Texts(VoyageTexts::kDescriptionFormat, {description->detail}));
}

void PrintCompletion()
{
    Print(String(VoyageTexts::kCompletedFirst));
    Print(String(VoyageTexts::kCompletedSecond));
    const Ref<Voyage> voyage = ActiveVoyage();
    const Ref<Rewards> granted = voyage ? voyage->grantedRewards : nullptr;
    if (!granted || !granted->loot)
    {
        Print(String(VoyageTexts::kNoRewards));
        return;
    }
    for (int32_t i = 0; i < granted->loot->Count(); ++i)
        if (const Ref<Reward> reward = (*granted->loot)[i])
            Print(Texts(VoyageTexts::kRewardFormat, {AdminFormat::Number(reward->quantity), reward->symbol}));
}
}

// [SECTION] Ads

String CommandSets::AdCommands::AdsCheats(const ConsoleArguments& arguments)
{
    const std::string word = AdminFormat::Count(arguments) > 0 ? AdminFormat::Word(arguments, 0) : std::string();
    if (AdminFormat::Count(arguments) > 0)
    {
        if (word == AdTexts::kDebugWord)
            return AdsDebug(NoArguments());
        if (word == AdTexts::kInfoWord)
            return VideoAdInfo(NoArguments());
        if (word == AdTexts::kResetWord)
            return VideoAdReset(NoArguments());
        if (word == AdTexts::kGiveWord || word == AdTexts::kVideoWord)
            return VideoAdGive(NoArguments());
    }
    return helpFunction ? helpFunction(String(Protocol::Admin::kAdCommands[0].names[0])) : String("");
}

String CommandSets::AdCommands::AdsDebug(const ConsoleArguments&)
{
    VideoAds::Provider().DebugProvider();
    return String(AdTexts::kDebugOpened);
}

String CommandSets::AdCommands::VideoAdGive(const ConsoleArguments&)
{
    VideoAds::Provider().ShowAd(std::string(), VideoCompleteCallback::From([](bool) {}));
    return String(AdTexts::kVideoShown);
}

String CommandSets::AdCommands::VideoAdInfo(const ConsoleArguments&) { return String(VideoAds::RunDiagnostic()); }

String CommandSets::AdCommands::VideoAdReset(const ConsoleArguments&)
{
    VideoAds::ClearAllTimers();
    AdminMessages::ResetVideoAds(successCallback, failureCallback);
    return String(AdTexts::kReset);
}

// [SECTION] Voyages

String CommandSets::VoyageCommands::VoyageCheats(const ConsoleArguments& arguments)
{
    using Method = String (VoyageCommands::*)(const ConsoleArguments&);
    static const std::pair<const char*, Method> kTable[] = {
        {VoyageTexts::kDescribeWord, &VoyageCommands::DescribeVoyage}, {VoyageTexts::kStartWord, &VoyageCommands::StartVoyage},
        {VoyageTexts::kSummaryWord, &VoyageCommands::SummarizeVoyage}, {VoyageTexts::kRefreshWord, &VoyageCommands::RefreshVoyage},
        {VoyageTexts::kReviveWord, &VoyageCommands::ReviveVoyage},     {VoyageTexts::kRecallWord, &VoyageCommands::RecallVoyage},
        {VoyageTexts::kSpeedupWord, &VoyageCommands::SpeedupVoyage},   {VoyageTexts::kCompleteWord, &VoyageCommands::CompleteVoyage},
        {Protocol::Voyage::kHp, &VoyageCommands::ChangeVoyageHP},      {VoyageTexts::kPanelWord, &VoyageCommands::LaunchVoyagesPrototype},
        {VoyageTexts::kFillWord, &VoyageCommands::FillCrewSlots},      {VoyageTexts::kDilemmaWord, &VoyageCommands::QueueDilemma},
    };
    if (AdminFormat::Count(arguments) > 0)
    {
        const std::string word = AdminFormat::Word(arguments, 0);
        for (const auto& [keyword, method] : kTable)
            if (word == keyword)
                return (this->*method)(Rest(arguments));
    }
    return helpFunction ? helpFunction(String(VoyageTexts::kHelpName)) : String("");
}

String CommandSets::VoyageCommands::DescribeVoyage(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return String(VoyageTexts::kNeedsSymbol);
    const String symbol = (*arguments)[0];
    TolvariCommands::set_AsynchCommandInProcess(true);
    VoyageMessages::Describe(symbol, Printout([symbol](const Ref<NetMsgResponse>&) { PrintDescription(symbol); }), failureCallback);
    return String(VoyageTexts::kDescribing);
}

String CommandSets::VoyageCommands::StartVoyage(const ConsoleArguments& arguments)
{
    const size_t count = AdminFormat::Count(arguments);
    if (count < 3)
        return VoyageUsage("StartVoyage");
    // Malformed ids raise before anything is sent.
    const int32_t shipId = AdminFormat::Strict((*arguments)[1]);
    const auto crewIds = ScriptRuntime::NewArray<int32_t>(count - 2);
    for (size_t i = 2; i < count; ++i)
        (*crewIds)[i - 2] = AdminFormat::Strict((*arguments)[i]);
    TolvariCommands::set_AsynchCommandInProcess(true);
    VoyageMessages::ConsoleStart((*arguments)[0], shipId, crewIds, Printout([](const Ref<NetMsgResponse>&) {
                                     const Ref<Character> captain = Character::Captain();
                                     const Ref<Voyage> voyage = captain ? captain->GetActiveVoyage() : nullptr;
                                     Print(Texts(VoyageTexts::kStartedFormat, {AdminFormat::Number(voyage ? voyage->id : 0)}));
                                 }),
                                 failureCallback);
    return String(VoyageTexts::kStarted);
}

String CommandSets::VoyageCommands::SummarizeVoyage(const ConsoleArguments&)
{
    const Ref<Voyage> voyage = ActiveVoyage();
    if (!voyage)
        return String(VoyageTexts::kNoActiveVoyage);
    VoyageService::get_Instance()->Summary(voyage->id, SummaryCallback::From([](Ref<VoyageSummary>) { Print(String(VoyageTexts::kSummaryLine)); }));
    return String(VoyageTexts::kSummarizing);
}

String CommandSets::VoyageCommands::RefreshVoyage(const ConsoleArguments&)
{
    const CallbackDelegate printout = Printout([](const Ref<NetMsgResponse>& response) {
        const Ref<Voyage> active = ActiveVoyage();
        Print(Texts(VoyageTexts::kRefreshHpFormat, {AdminFormat::Number(active ? active->hp : 0)}));
        const Ref<NarrativeLog> log = ScriptRuntime::New<NarrativeLog>();
        log->Init();
        if (response)
            response->DeserializeInto(log.Get());
        if (log->events)
            for (int32_t i = 0; i < log->events->Count(); ++i)
                if (const Ref<NarrativeEvent> event = (*log->events)[i])
                    Print(Texts(VoyageTexts::kEventFormat, {AdminFormat::Number(event->index), AdminFormat::Number(event->value), event->text}));
        if (active && int32_t(active->state) == VoyageTexts::kRevivableState)
            Print(Texts(VoyageTexts::kReviveOfferFormat, {AdminFormat::Number(active->hp)}));
    });
    return ForActiveVoyage(String(VoyageTexts::kRefreshing), true,
                           [&](int32_t id) { VoyageMessages::Refresh(id, false, printout, failureCallback); });
}

String CommandSets::VoyageCommands::ReviveVoyage(const ConsoleArguments&)
{
    const CallbackDelegate printout = Printout([](const Ref<NetMsgResponse>&) {
        Print(String(VoyageTexts::kRevived));
        const Ref<Voyage> active = ActiveVoyage();
        Print(Texts(VoyageTexts::kRefreshHpFormat, {AdminFormat::Number(active ? active->hp : 0)}));
    });
    return ForActiveVoyage(String(VoyageTexts::kReviving), true, [&](int32_t id) { VoyageMessages::Revive(id, printout, failureCallback); });
}

String CommandSets::VoyageCommands::RecallVoyage(const ConsoleArguments&)
{
    return ForActiveVoyage(String(VoyageTexts::kRecalling), true,
                           [&](int32_t id) { VoyageMessages::Recall(id, successCallback, failureCallback); });
}

String CommandSets::VoyageCommands::SpeedupVoyage(const ConsoleArguments&)
{
    const CallbackDelegate printout = Printout([](const Ref<NetMsgResponse>&) { PrintCompletion(); });
    return ForActiveVoyage(String(VoyageTexts::kSpeeding), true, [&](int32_t id) { VoyageMessages::Speedup(id, printout, failureCallback); });
}

String CommandSets::VoyageCommands::CompleteVoyage(const ConsoleArguments&)
{
    const CallbackDelegate printout = Printout([](const Ref<NetMsgResponse>&) { PrintCompletion(); });
    return ForActiveVoyage(String(VoyageTexts::kCompleting), true, [&](int32_t id) { VoyageMessages::Complete(id, printout, failureCallback); });
}

String CommandSets::VoyageCommands::ChangeVoyageHP(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return VoyageUsage("ChangeVoyageHP");
    const int32_t hp = AdminFormat::Strict((*arguments)[0]);
    return ForActiveVoyage(Texts(VoyageTexts::kHpFormat, {AdminFormat::Number(hp)}), true,
                           [&](int32_t id) { VoyageMessages::ChangeHP(id, hp, successCallback, failureCallback); });
}

String CommandSets::VoyageCommands::LaunchVoyagesPrototype(const ConsoleArguments&)
{
    UIMgr::get_Instance()->GotoPanel(ScriptRuntime::ClassOf<VoyagePanel>());
    return String(VoyageTexts::kPanelOpened);
}

String CommandSets::VoyageCommands::FillCrewSlots(const ConsoleArguments&)
{
    const Ref<VoyageSelectPanel> panel = UIMgr::get_Instance()->FindPanel<VoyageSelectPanel>();
    if (!panel || !panel->slotRoot)
        return String(VoyageTexts::kNoSelection);
    const Ref<Character> captain = Character::Captain();
    const int32_t crewCount = captain && captain->crew ? captain->crew->Count() : 0;
    const int32_t children = panel->slotRoot->get_transform()->get_childCount();
    // The list's first crew member and the container's first child are left out.
    int32_t filled = 0;
    for (int32_t i = 1; i < children; ++i)
    {
        if (i >= crewCount)
            return Texts(VoyageTexts::kFilledShortFormat, {AdminFormat::Number(filled), AdminFormat::Number(children - 1)});
        panel->OnCrewSelect(Ref<Crew>((*captain->crew)[i].Get()), i - 1, i);
        ++filled;
        if (!UIMgr::get_Instance()->FindPanel<VoyageSelectPanel>() || !panel->slotRoot)
            break;
    }
    return String(VoyageTexts::kFilled);
}

String CommandSets::VoyageCommands::OpenVoyageSelect(const ConsoleArguments&)
{
    UIMgr::get_Instance()->GotoPanel(ScriptRuntime::ClassOf<VoyageSelectPanel>());
    return String(VoyageTexts::kSelectOpened);
}

String CommandSets::VoyageCommands::FastForward(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return String(VoyageTexts::kFastForwardUsage);
    const int32_t amount = AdminFormat::Strict((*arguments)[0]);
    return ForActiveVoyage(Texts(VoyageTexts::kFastForwardFormat, {AdminFormat::Number(amount)}), false,
                           [&](int32_t id) { VoyageMessages::FastForward(id, amount, successCallback, failureCallback); });
}

String CommandSets::VoyageCommands::QueueDilemma(const ConsoleArguments& arguments)
{
    if (AdminFormat::Count(arguments) == 0)
        return VoyageUsage("QueueDilemma");
    return ForActiveVoyage(Texts(VoyageTexts::kDilemmaFormat, {(*arguments)[0]}), false,
                           [&](int32_t id) { VoyageMessages::QueueDilemma(id, (*arguments)[0], successCallback, failureCallback); });
}
}
