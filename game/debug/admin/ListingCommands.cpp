// The admin commands that list what the player owns (items, crew, ships), show a crew member's
// skills, list the loaded textures, inspect another player, share crew and drive the tutorial.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/core/startup/LoginMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/PlayerRecords.h"
#include "game/features/social/Social.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/features/tutorial/TutorialStateMachine.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Game
{
KORVO_SERIALIZED_ENUM(ReravUveruv::TextureFormat, {"Alpha8", ReravUveruv::TextureFormat::Alpha8},
                      {"ARGB4444", ReravUveruv::TextureFormat::ARGB4444}, {"RGB24", ReravUveruv::TextureFormat::RGB24},
                      {"RGBA32", ReravUveruv::TextureFormat::RGBA32}, {"ARGB32", ReravUveruv::TextureFormat::ARGB32},
                      {"RGB565", ReravUveruv::TextureFormat::RGB565}, {"DXT1", ReravUveruv::TextureFormat::DXT1},
                      {"DXT5", ReravUveruv::TextureFormat::DXT5}, {"RGBA4444", ReravUveruv::TextureFormat::RGBA4444},
                      {"BGRA32", ReravUveruv::TextureFormat::BGRA32}, {"PVRTC_RGB2", ReravUveruv::TextureFormat::PVRTC_RGB2},
                      {"PVRTC_RGBA2", ReravUveruv::TextureFormat::PVRTC_RGBA2}, {"PVRTC_RGB4", ReravUveruv::TextureFormat::PVRTC_RGB4},
                      {"PVRTC_RGBA4", ReravUveruv::TextureFormat::PVRTC_RGBA4}, {"ETC_RGB4", ReravUveruv::TextureFormat::ETC_RGB4},
                      {"ETC2_RGB", ReravUveruv::TextureFormat::ETC2_RGB}, {"ETC2_RGBA8", ReravUveruv::TextureFormat::ETC2_RGBA8})

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ListTexts = Protocol::Listing;
using AdminFormat::Count;
using AdminFormat::Number;


// One console line per object of the list, in its order.
template <class T>
void LogOwned(const ScriptRuntime::Ref<ScriptRuntime::List<Ref<T>>>& list, String (*nameOf)(const Ref<T>&))
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (const Ref<T> object = (*list)[i])
            Console::Log(AdminFormat::Texts(ListTexts::kOwnedLine, {Number(object->id), nameOf(object)}));
}

void LogListingLine(const std::string& text) { ReravUveruv::Debug::Log(Ref<::ScriptingObject>(String(text).Get())); }

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}

String TolvariCommands::Items(const ConsoleArguments&)
{
    if (const Ref<Character> captain = Account::get_Captain())
        LogOwned<Item>(captain->items, [](const Ref<Item>& item) { return item->get_Name(); });
    return String("");
}

String TolvariCommands::ListShips(const ConsoleArguments&)
{
    if (const Ref<Character> captain = Account::get_Captain())
        LogOwned<Ship>(captain->ships, [](const Ref<Ship>& ship) { return ship->name; });
    return String("");
}

String TolvariCommands::Crew(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
    {
        if (const Ref<Character> captain = Account::get_Captain())
            LogOwned<OwnedCrew>(captain->crew, [](const Ref<OwnedCrew>& crew) { return crew->name; });
        return String("");
    }
    const String word = (*arguments)[0];
    const bool share = word == String(ListTexts::kShareKeyword);
    if (Count(arguments) < 2 || (!share && word != String(ListTexts::kUnshareKeyword)))
        return OwnHelp("Crew");
    const int32_t id = AdminFormat::Strict((*arguments)[1]);
    asyncCommandInProcess = true;
    if (share)
        CrewMessages::Share(id, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    else
        CrewMessages::Unshare(id, ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
    return String(share ? ListTexts::kShareRequested : ListTexts::kUnshareRequested);
}

String TolvariCommands::CrewStats(const ConsoleArguments& arguments)
{
    if (Count(arguments) == 0)
        return OwnHelp("CrewStats");
    const String typed = (*arguments)[0];
    const int32_t id = AdminFormat::Strict(typed);
    const Ref<Character> captain = Account::get_Captain();
    const Ref<OwnedCrew> crew = captain ? captain->FindCrew(id) : nullptr;
    if (!crew)
        return String(std::string(ListTexts::kCrewNotFound) + typed.ToUTF8());
    std::string text = std::string(ListTexts::kCrewIdLabel) + typed.ToUTF8() + ListTexts::kCrewNameLabel +
                       (crew->name.IsNull() ? std::string() : crew->name.ToUTF8()) + ListTexts::kCrewSkillsLabel;
    for (const auto& [name, value] : EnumNames<Skill>::kValues)
    {
        const Ref<SkillValue> skill = crew->GetSkill(value);
        if (!skill)
            continue;
        text += std::string(ListTexts::kSkillPrefix) + name + ListTexts::kSkillSeparator + std::to_string(skill->core) +
                ListTexts::kNumberSeparator + std::to_string(skill->min) + ListTexts::kNumberSeparator + std::to_string(skill->max) + "\n";
    }
    return String(text);
}

String TolvariCommands::CrewNotificationDebug(const ConsoleArguments&)
{
    return String(CrewNotificationManager::DebugInfo());
}

String TolvariCommands::ListTextures(const ConsoleArguments&)
{
    std::string text;
    int32_t count = 0;
    if (const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Texture2D>>> textures =
            ReravUveruv::Object::FindObjectsOfType<ReravUveruv::Texture2D>())
        for (const Ref<ReravUveruv::Texture2D>& texture : *textures)
        {
            if (!ReravUveruv::Object::op_Implicit(texture))
                continue;
            ++count;
            text += AdminFormat::Texts(ListTexts::kTextureLine,
                                       {texture->get_name(), Number(texture->get_width()), Number(texture->get_height()),
                                        String(Detail::EnumText(EnumTableOf<ReravUveruv::TextureFormat>(), int64_t(texture->get_format())))})
                        .ToUTF8();
        }
    return String(text + AdminFormat::Texts(ListTexts::kTextureTotal, {Number(count)}).ToUTF8());
}

String TolvariCommands::PlayerInspect(const ConsoleArguments& arguments)
{
    int32_t id = 0;
    if (Count(arguments) == 0 || !AdminFormat::TryRead((*arguments)[0], &id) || id == -1)
        return String(std::string(ListTexts::kInspectUsage) + OwnHelp("PlayerInspect").ToUTF8());
    const auto body = [](const Ref<NetMsgResponse>& response) {
        return response && response->www ? response->www->get_text().ToUTF8() : std::string();
    };
    LoginMessages::PlayerInspect(
        id, CallbackDelegate::From([body](Ref<NetMsgResponse> response) {
            LogListingLine(ListTexts::kInspectLogPrefix + body(response));
            PlayerInspection::Open(PlayerInspection::ProfileOf(response, ListTexts::kInspectProfileKey));
        }),
        CallbackDelegate::From([body](Ref<NetMsgResponse> response) {
            LogListingLine(ListTexts::kInspectFailedPrefix + body(response));
        }));
    return String(ListTexts::kInspectRequested);
}

String TolvariCommands::TutorialRun(const ConsoleArguments& arguments)
{
    const String word = AdminFormat::Checked(arguments, 0);
    if (word.IsNull())
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    TutorialRunner::Enable(LowerCase(word.ToUTF8()).find(ListTexts::kTutorialOnWord) != std::string::npos);
    return String("");
}

String TolvariCommands::TutorialSkip(const ConsoleArguments&)
{
    Console::Log(String(ListTexts::kTutorialSkipLine));
    const TutorialEventMap event{{ListTexts::kTutorialSkipEventKey, ListTexts::kTutorialSkipEventValue},
                                 {ListTexts::kTutorialSkipSourceKey, ListTexts::kTutorialSkipSourceValue}};
    if (const Ref<TutorialStateMachineManager> machines = TutorialStateMachineManager::get_Instance())
        machines->FireEvent(event);
    return String("");
}
}
