// Miscellaneous admin commands: the asset variant level, the live-clone environment, the stim
// pack's reset, extension and state, and the build version.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/StoreRecords.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace Game
{
namespace MiscTexts = Protocol::Admin::Misc;
namespace AssetTexts = Protocol::Admin::Assets;

ScriptRuntime::String TolvariCommands::AssetVariantCommand(const ConsoleArguments& arguments)
{
    using ScriptRuntime::String;
    if (AdminFormat::Count(arguments) == 0)
    {
        const int32_t level = AssetBundleManager::get_variantLevel();
        return String(level >= 0 && level < int32_t(std::size(AssetTexts::kLevelTexts)) ? AssetTexts::kLevelTexts[level] : "");
    }
    const std::string word = AdminFormat::Word(arguments, 0);
    for (size_t i = 0; i < std::size(AssetTexts::kVariantWords); ++i)
        if (word == AssetTexts::kVariantWords[i])
        {
            Config::SetInt(String(Protocol::Assets::kVariantLevelKey), AssetTexts::kVariantValues[i]);
            return String(AssetTexts::kVariantSetPrefix + word);
        }
    return OwnHelp("AssetVariantCommand");
}

ScriptRuntime::String TolvariCommands::LiveClone(const ConsoleArguments&)
{
    using ScriptRuntime::String;
    try
    {
        Config::SetString(String(Protocol::ConfigKey::kGameServer), String(AssetTexts::kLiveCloneServer));
    }
    catch (...)
    {
        const Ref<ScriptingException> error(ScriptRuntime::ExceptionFromCurrent());
        return String(AssetTexts::kLiveCloneFailed + ScriptRuntime::ObjectToString(error.Get()));
    }
    return String(std::string(AssetTexts::kLiveClonePrefix) + AssetTexts::kLiveCloneServer);
}

int32_t TolvariCommands::ParseStimDuration(const ScriptRuntime::String& unit)
{
    const std::string word = unit.IsNull() ? std::string() : unit.ToUTF8();
    if (word == MiscTexts::kDayWord)
        return 86400;
    if (word == MiscTexts::kHourWord)
        return 3600;
    if (word == MiscTexts::kMinuteWord)
        return 60;
    return 1;
}

ScriptRuntime::String TolvariCommands::Stim(const ConsoleArguments& arguments)
{
    using ScriptRuntime::String;
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
        return OwnHelp("Stim");
    const std::string keyword = AdminFormat::Word(arguments, 0);
    if (keyword == MiscTexts::kStimResetWord)
    {
        AdminMessages::ResetStimpack(ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(MiscTexts::kStimReset);
    }
    if (keyword == MiscTexts::kStimExtendWord)
    {
        if (count < 2)
            return String(MiscTexts::kStimNeedsAmount);
        // The product in 64 bits: one outside the 32-bit range is refused, never sent wrapped.
        const int64_t seconds = int64_t(AdminFormat::Strict((*arguments)[1])) * (count > 2 ? ParseStimDuration((*arguments)[2]) : 1);
        if (seconds < INT32_MIN || seconds > INT32_MAX)
            return String(MiscTexts::kStimTooLong + OwnHelp("Stim").ToUTF8());
        AdminMessages::ExtendStimpack(int32_t(seconds), ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return AdminFormat::Texts(MiscTexts::kStimExtendedFormat, {AdminFormat::Number(seconds)});
    }
    if (keyword == MiscTexts::kStimInfoWord)
    {
        const Ref<Character> captain = Character::Captain();
        const Ref<StimPack> stim = captain ? captain->stimPack : nullptr;
        return stim && stim->get_IsActive() ? stim->GetDebugInfo() : String(MiscTexts::kNoActiveStim);
    }
    Console::Log(String(MiscTexts::kStimUnknownPrefix + keyword));
    return OwnHelp("Stim");
}

ScriptRuntime::String TolvariCommands::Version(const ConsoleArguments&)
{
    using ScriptRuntime::String;
    const Ref<ReravUveruv::TextAsset> asset = ReravUveruv::Resources::Load<ReravUveruv::TextAsset>(String(Protocol::Startup::kBuildInfoResource));
    if (!asset)
        return String(MiscTexts::kVersionNotFound);
    std::u16string text(asset->get_text().Units());
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n'))
        text.pop_back();
    return AdminFormat::Texts(MiscTexts::kVersionFormat, {String(std::u16string_view(text))});
}
}
