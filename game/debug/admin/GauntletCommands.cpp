// The gauntlet command: leave, end, expire or seed the gauntlet, skip a crew member's rest timer
// and fill, replace or destroy the daily gauntlet, each one admin request.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/util/Liveness.h"

#include <string>
#include <string_view>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace GauntletWords = Protocol::Admin::GauntletTools;

bool Digits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// Whether the text is a real calendar date written exactly as yyyy-MM-dd (years 1 to 9999).
bool IsFixedFormatDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const std::string_view all(text);
    if (!Digits(all.substr(0, 4)) || !Digits(all.substr(5, 2)) || !Digits(all.substr(8, 2)))
        return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}
}

String TolvariCommands::GauntletCommands(const ConsoleArguments& arguments)
{
    GauntletClassState::Get().needsUpdate = true;
    const String usage = OwnHelp("GauntletCommands");
    try
    {
        const size_t count = AdminFormat::Count(arguments);
        if (count == 0)
            return usage;
        const std::string keyword = (*arguments)[0].ToUTF8();
        const auto success = ReplyTo(&TolvariCommands::StandardSuccess);
        const auto failure = ReplyTo(&TolvariCommands::StandardFailure);
        if (keyword == GauntletWords::kExitWord)
            AdminMessages::ExitGauntlet(success, failure);
        else if (keyword == GauntletWords::kEndWord)
            AdminMessages::EndPlayersGauntlet(success, failure);
        else if (keyword == GauntletWords::kSkipCrewTimerWord)
        {
            if (count < 2)
                return usage;
            AdminMessages::GauntletSkipCrewTimer((*arguments)[1], ReplyTo(&TolvariCommands::GauntletCrewSkipSuccess), failure);
        }
        else if (keyword == GauntletWords::kExpireWord)
            AdminMessages::ExpirePlayersGauntlet(success, failure);
        else if (keyword == GauntletWords::kSeedWord)
            AdminMessages::SeedGauntlet(success, failure);
        else if (keyword == GauntletWords::kFillDailyWord)
        {
            int32_t number = 0;
            if (count != 2 || !AdminFormat::TryRead((*arguments)[1], &number))
                return usage;
            AdminMessages::FillDailyGauntlet(number, success, failure);
        }
        else if (keyword == GauntletWords::kReplaceDailyWord)
            AdminMessages::ReplaceDailyGauntlet(count == 2 ? (*arguments)[1] : String(), success, failure);
        else if (keyword == GauntletWords::kDestroyDailyWord)
        {
            // The date only has to parse; the text goes out as typed.
            if (count != 2 || (*arguments)[1].IsNull() || !IsFixedFormatDate((*arguments)[1].ToUTF8()))
                return usage;
            AdminMessages::DestroyDailyGauntlet((*arguments)[1], success, failure);
        }
        else
            return usage;
        return String(Protocol::Admin::Fleet::kSquadronSent);
    }
    catch (...)
    {
        return usage;
    }
}

void TolvariCommands::GauntletCrewSkipSuccess(Ref<NetMsgResponse>)
{
    LogAndLowerFlag({String(Protocol::Admin::kRequestSucceeded)});
    GauntletClassState::Get().needsUpdate = true;
    if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
        gauntlet->timerReset(Gauntlet::GauntletCallback::From([] {}), 0);
}
}
