// Miscellaneous admin commands: the asset-server settings and the asset variant level, the
// account's language, the live-clone environment, the players at a location, the stim pack's
// reset, extension and state, the deep links received and the build version.
#include "game/debug/admin/AdminFormat.h"
#include "game/debug/admin/TolvariCommands.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/AdminFeatureProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/debug/api/AdminMessages.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/NotificationTypes.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/DeepLinks.h"
#include "game/ui/framework/PreferenceMessages.h"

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

ScriptRuntime::String TolvariCommands::AssetServerCommand(const ConsoleArguments&)
{
    using ScriptRuntime::String;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<AssetConfig> assets = config ? config->assets : nullptr;
    return AdminFormat::Concat({String(AssetTexts::kServerHostLabel), assets ? assets->assetHost : String(""),
                                String(AssetTexts::kServerPathLabel), assets ? assets->assetPath : String(""),
                                String(AssetTexts::kServerBaseLabel), AssetBundleManager::get_instance()->GetBaseDownloadURL()});
}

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

ScriptRuntime::String TolvariCommands::Language(const ConsoleArguments& arguments)
{
    using ScriptRuntime::String;
    const size_t count = AdminFormat::Count(arguments);
    if (count == 0)
    {
        const Ref<Account> account = Account::get_Instance();
        Console::Log(AdminFormat::Texts(MiscTexts::kLanguageFormat, {account ? account->language : String("")}));
        return String("");
    }
    if (count == 2 && AdminFormat::Is((*arguments)[0], MiscTexts::kLanguageSetWord))
    {
        PreferenceMessages::ChangeLanguage((*arguments)[1], ReplyTo(&TolvariCommands::StandardSuccess), ReplyTo(&TolvariCommands::StandardFailure));
        return String(MiscTexts::kLanguageRequested);
    }
    return String(MiscTexts::kUsagePrefix + OwnHelp("Language").ToUTF8());
}

ScriptRuntime::String TolvariCommands::LocationTest(const ConsoleArguments& arguments)
{
    using ScriptRuntime::String;
    const size_t count = AdminFormat::Count(arguments);
    if (count == 1 && AdminFormat::Is((*arguments)[0], MiscTexts::kLocationListWord))
    {
        const Ref<Account> account = Account::get_Instance();
        const Ref<LocationInfoList> locations = account ? account->locationChannels : nullptr;
        const int32_t entries = locations ? locations->Count() : 0;
        for (int32_t i = 0; i < entries; ++i)
            if (const Ref<LocationInfo> entry = (*locations->ships)[i])
                Console::Log(AdminFormat::Texts(MiscTexts::kLocationEntryFormat, {AdminFormat::Number(entry->ShipId()), entry->iconPath}));
        return AdminFormat::Texts(MiscTexts::kLocationCountFormat, {AdminFormat::Number(entries)});
    }
    int32_t location = 0;
    if (count == 2 && AdminFormat::Is((*arguments)[0], MiscTexts::kLocationFetchWord) && AdminFormat::TryRead((*arguments)[1], &location))
    {
        LocationMessage::GetLocationPlayers(location);
        return String(MiscTexts::kLocationRequested);
    }
    return String(MiscTexts::kUsagePrefix + OwnHelp("LocationTest").ToUTF8());
}

ScriptRuntime::String TolvariCommands::DeepLinkValue(const ConsoleArguments&) { return KorvoDeeplinks::StatusLog(); }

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
