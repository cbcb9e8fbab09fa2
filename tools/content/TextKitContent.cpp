#include "tools/content/TextKitContent.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/assets/FontAsset.h"
#include "game/text/assets/SpriteAsset.h"
#include "game/text/assets/StyleSheet.h"
#include "game/text/records/TextUtilities.h"
#include "tools/content/StartupContent.h"
#include "tools/font-asset-generator/FontAssetGenerator.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace
{
using namespace Game::Text;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

::Object* NativeOf(const Ref<ReravUveruv::Object>& asset) { return static_cast<::Object*>(asset->GetCachedPtr()); }

// The process's own container while the scenes are written, and the one it replaced.
ResourceManager* s_Resources = nullptr;
::Object* s_PreviousResources = nullptr;
Ref<LMT_Settings> s_Settings;
}

bool WriteTextKitSettings(const std::string& dataFolder)
{
    ZamoScript* scripts[] = {CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LMT_Settings>()),
                             CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<SpriteAsset>()),
                             CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<LMT_StyleSheet>())};
    Ref<LMT_Settings> settings = ReravUveruv::ScriptableObject::CreateInstance<LMT_Settings>();
    Ref<SpriteAsset> sprites = ReravUveruv::ScriptableObject::CreateInstance<SpriteAsset>();
    Ref<LMT_StyleSheet> sheet = ReravUveruv::ScriptableObject::CreateInstance<LMT_StyleSheet>();
    // Stands for the font asset of the font file.
    Ref<LumitextFont> font = ReravUveruv::ScriptableObject::CreateInstance<LumitextFont>();
    const auto destroy = [&] {
        for (ZamoScript* script : scripts)
            if (script != nullptr)
                DestroySingleObject(script);
        for (const Ref<ReravUveruv::Object>& asset : std::initializer_list<Ref<ReravUveruv::Object>>{settings, sprites, sheet, font})
            if (asset)
                ReravUveruv::Object::DestroyImmediate(asset);
    };
    if (std::find(std::begin(scripts), std::end(scripts), nullptr) != std::end(scripts) || !settings || !sprites || !sheet || !font)
    {
        ErrorString("The rich text kit's settings objects cannot be made.");
        destroy();
        return false;
    }
    settings->set_name(String("LMT Settings"));
    sprites->set_name(String("Default"));
    sprites->spriteInfoList = NewScriptList<Ref<SpriteInfo>>();
    sheet->set_name(String("Default"));
    settings->m_defaultFontAsset = font;
    settings->m_defaultSpriteAsset = sprites;
    settings->m_defaultStyleSheet = sheet;

    SerializedFileWriter writer;
    writer.MapExternalObject(font->GetInstanceID(), writer.AddExternal(FileIdentifier{kStartupFontFile, {}, 0}),
                             FontAssetGenerator::kFontAssetPathID);
    const std::pair<Ref<ReravUveruv::Object>, int64_t> assets[] = {
        {settings, kTextSettingsPathID}, {sprites, kTextSpriteAssetPathID}, {sheet, kTextStyleSheetPathID}};
    for (size_t i = 0; i < std::size(assets); ++i)
    {
        const int64_t scriptPath = kTextSettingsScriptPathID + int64_t(i);
        writer.AddObject(*scripts[i], scriptPath);
        writer.AddObject(*NativeOf(assets[i].first), assets[i].second, writer.AddScriptType(0, scriptPath));
    }
    const std::string path = dataFolder + "/" + kTextSettingsFile;
    const bool ok = writer.WriteToFile(path);
    if (!ok)
        ErrorString("Writing '" + path + "' failed.");
    destroy();
    return ok;
}

bool InstallTextKitResources(const std::string& dataFolder)
{
    const std::string path = dataFolder + "/" + kStartupFontFile;
    GetPersistentManager().LoadFileCompletely(path);
    ::Object* native = ::Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, FontAssetGenerator::kFontAssetPathID));
    ::ViroZizuvadez* behaviour = native != nullptr && native->IsDerivedFrom(kScriptBehaviourClassID) ? static_cast<::ViroZizuvadez*>(native) : nullptr;
    const Ref<LumitextFont> font(behaviour != nullptr ? dynamic_cast<LumitextFont*>(behaviour->GetInstance()) : nullptr);
    if (!font)
    {
        ErrorString("The font asset '" + path + "' does not load.");
        return false;
    }
    s_Settings = ReravUveruv::ScriptableObject::CreateInstance<LMT_Settings>();
    s_Settings->m_defaultFontAsset = font;
    s_PreviousResources = GetManagerPtrFromContext(kResourceManager);
    s_Resources = ProduceObject<ResourceManager>();
    std::string key = Game::Protocol::Text::Resource::kSettings;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    s_Resources->GetContainer().emplace(key, PPtr<::Object>(NativeOf(s_Settings)));
    SetManagerPtrInContext(kResourceManager, s_Resources);
    return true;
}

void RemoveTextKitResources(const std::string& dataFolder)
{
    if (s_Resources == nullptr)
        return;
    SetManagerPtrInContext(kResourceManager, s_PreviousResources);
    DestroySingleObject(s_Resources);
    s_Resources = nullptr;
    ReravUveruv::Object::DestroyImmediate(s_Settings);
    s_Settings = nullptr;
    if (PersistentManager* manager = GetSerializedFilePersistentManager())
        manager->UnloadStream(dataFolder + "/" + kStartupFontFile);
}
