#include "tools/content/StartupContent.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/AutomationProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/presentation/AnimationDirector.h"
#include "game/ui/screens/StartupScreens.h"
#include "tools/content/BuiltinResources.h"
#include "tools/content/ContentAssets.h"
#include "tools/content/GameMixerContent.h"
#include "tools/content/ScreenScenes.h"
#include "tools/content/SpaceContent.h"
#include "tools/content/StartupPictures.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/ShaderAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Platform/FMOD/SampleBank.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "ReravUveruv.UI/Text.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/VirtualFileSystem/File.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

namespace
{
// The side of a start-up picture's texture, in pixels.
constexpr int kPictureSize = 16;

ContentBundle SceneBundle(std::string name, const char* scene, const Game::Screens::BuiltScreen& built,
                          const std::vector<Object*>& assets = {}, const ScreenWriterAssets& writerAssets = nullptr)
{
    ContentBundle bundle;
    bundle.name = std::move(name);
    bundle.sceneName = scene;
    bundle.sceneFile = MakeScreenScene(built, assets, writerAssets);
    return bundle;
}

// The UI library's labels' font, the built-in "Arial.ttf" of the resources file: a stand-in that
// each scene's writer maps there. The screens' labels that have no font take it as they are
// written, past the label's own font setter (whose tracking of the font's texts the stand-in does
// not need).
class BuiltinLabelFont
{
public:
    BuiltinLabelFont() : m_Font(ProduceObject<TextRenderingPrivate::Font>()) {}
    ~BuiltinLabelFont()
    {
        if (m_Font != nullptr)
            DestroySingleObject(m_Font);
    }
    BuiltinLabelFont(const BuiltinLabelFont&) = delete;
    BuiltinLabelFont& operator=(const BuiltinLabelFont&) = delete;

    // The screen's own writer assets, after its labels take the font and the font is mapped.
    ScreenWriterAssets Given(const Game::Screens::BuiltScreen& screen, ScreenWriterAssets assets) const
    {
        TextRenderingPrivate::Font* native = m_Font;
        return [native, screen, assets](SerializedFileWriter& writer) {
            if (native != nullptr)
            {
                const ScriptRuntime::Ref<ReravUveruv::Font> font = ReravUveruv::As<ReravUveruv::Font>(Scripting::ScriptingWrapperFor(native));
                std::vector<ScriptRuntime::Ref<ReravUveruv::GameObject>> roots = {screen.root};
                for (const auto& [name, object] : screen.named)
                    roots.push_back(object);
                for (const ScriptRuntime::Ref<ReravUveruv::GameObject>& root : roots)
                    if (root)
                        for (const ScriptRuntime::Ref<ReravUveruv::UI::Text>& label : *root->GetComponentsInChildren<ReravUveruv::UI::Text>(true))
                            if (label && label->m_FontData && !label->m_FontData->m_Font)
                                label->m_FontData->m_Font = font;
                writer.MapExternalObject(native->GetInstanceID(), writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0}),
                                         kBuiltinFontFileID);
            }
            return assets ? assets(writer) : std::vector<Object*>();
        };
    }

private:
    TextRenderingPrivate::Font* m_Font;
};

// A box of that half side, as a mesh.
::Mesh* NewBox(const char* name, float half)
{
    const auto vertices = ScriptRuntime::NewArray<ReravUveruv::Vector3>(24);
    const auto normals = ScriptRuntime::NewArray<ReravUveruv::Vector3>(24);
    const auto triangles = ScriptRuntime::NewArray<int32_t>(36);
    size_t at = 0, index = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int32_t base = int32_t(at);
            for (int corner = 0; corner < 4; ++corner, ++at)
            {
                float p[3], n[3] = {0, 0, 0};
                p[axis] = sign * half;
                p[u] = (corner & 1) ? half : -half;
                p[v] = (corner & 2) ? half : -half;
                n[axis] = sign;
                (*vertices)[at] = ReravUveruv::Vector3(p[0], p[1], p[2]);
                (*normals)[at] = ReravUveruv::Vector3(n[0], n[1], n[2]);
            }
            const int32_t a = base, b = base + 1, c = base + 2, d = base + 3;
            for (int32_t i : sign > 0 ? std::initializer_list<int32_t>{a, b, d, a, d, c} : std::initializer_list<int32_t>{a, d, b, a, c, d})
                (*triangles)[index++] = i;
        }
    const ScriptRuntime::Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    mesh->set_name(ScriptRuntime::String(name));
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return static_cast<::Mesh*>(mesh->GetCachedPtr());
}

// The sector map's shapes over the interface's default shader (in the built-in resources): the
// star prefab's star (lit and grey for inactive systems) and route piece, and the ship marker.
ScreenWriterAssets SectorMapAssets(const Game::Screens::BuiltScreen& hud)
{
    const auto found = hud.named.find("SectorMap");
    const ScriptRuntime::Ref<Game::SectorMapPanel> map =
        found != hud.named.end() && found->second ? found->second->GetComponent<Game::SectorMapPanel>() : nullptr;
    if (!map || !map->starPrefab)
        return nullptr;
    auto standIns = std::make_shared<ReferenceStandIns>();
    return [map, standIns](SerializedFileWriter& writer) {
        const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
        const BuiltinShaderFile* ui = nullptr;
        for (const BuiltinShaderFile& file : BuiltinShaderFiles())
            if (std::string(file.file) == "UI-Default")
                ui = &file;
        Shader* shader = standIns->Make<Shader>(writer, resources, BuiltinShaderFileID(*ui));
        std::vector<Object*> assets;
        const auto material = [&](const char* name, const ColorRGBAf& colour) {
            Korvo::Material* made = MakeContentMaterial(name, *shader);
            SaveMaterialColor(*made, "_Color", colour);
            assets.push_back(made);
            return ReravUveruv::As<ReravUveruv::Material>(Scripting::ScriptingWrapperFor(made));
        };
        const auto shape = [&](const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, ::Mesh* mesh,
                               const ScriptRuntime::Ref<ReravUveruv::Material>& look) {
            assets.push_back(mesh);
            object->GetComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(ReravUveruv::As<ReravUveruv::Mesh>(Scripting::ScriptingWrapperFor(mesh)));
            object->GetComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(look);
        };
        const ScriptRuntime::Ref<Game::SectorMapStar> star = map->starPrefab->GetComponent<Game::SectorMapStar>();
        star->activeMaterial = material("MapStarActive", ColorRGBAf(1.0f, 0.93f, 0.7f, 1));
        star->inactiveMaterial = material("MapStarInactive", ColorRGBAf(0.4f, 0.4f, 0.45f, 1));
        shape(star->starRenderer->get_gameObject(), NewBox("MapStar", 3.0f), star->activeMaterial);
        const ScriptRuntime::Ref<ReravUveruv::Material> line = material("MapRoute", ColorRGBAf(0.35f, 0.55f, 0.9f, 1));
        shape((*star->routePrefabs)[0], NewBox("MapRoute", 0.5f), line);
        if (map->shipMarker && map->shipMarker->get_childCount() > 0)
            shape(map->shipMarker->GetChild(0)->get_gameObject(), NewBox("MapShip", 1.5f), material("MapShip", ColorRGBAf(0.3f, 0.9f, 0.5f, 1)));
        return assets;
    };
}


// The crew details gallery's step clips: its root slides in from the side it came from.
constexpr float kGallerySlideSeconds = 0.25f;
constexpr float kGallerySlideDistance = 40.0f;

AnimationClip* GallerySlideClip(const char* name, float fromX)
{
    AnimationClip* clip = ProduceObject<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    Vector3Curve slide;
    slide.path = "";
    slide.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(fromX, 0, 0)));
    slide.curve.AddKey(AnimationCurveVec3::Keyframe(kGallerySlideSeconds, Vector3f(0, 0, 0)));
    clip->GetPositionCurves().push_back(slide);
    clip->ClipWasModified();
    return clip;
}

// The gallery's next and previous clips, listed on its legacy animation (none without either).
std::vector<Object*> GalleryClipAssets(const Game::Screens::BuiltScreen& panels)
{
    const ScriptRuntime::Ref<Game::CrewDetailsPanel> details =
        panels.root ? panels.root->GetComponentInChildren<Game::CrewDetailsPanel>(true) : nullptr;
    const ScriptRuntime::Ref<Game::CrewDetailsGallery> gallery = details ? details->gallery : nullptr;
    if (!gallery || !gallery->animation)
        return {};
    AnimationClip* next = GallerySlideClip(kGalleryNextClip, kGallerySlideDistance);
    AnimationClip* previous = GallerySlideClip(kGalleryPreviousClip, -kGallerySlideDistance);
    static_cast<Animation*>(gallery->animation->GetCachedPtr())->SetClips({PPtr<AnimationClip>(next), PPtr<AnimationClip>(previous)});
    gallery->nextClip = ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(next));
    gallery->prevClip = ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(previous));
    return {next, previous};
}

// The location feature's clips, in its director's overrides under the feature designation: each
// holds the feature where it stands for its seconds.
std::vector<Object*> LocationFeatureClipAssets(const Game::Screens::BuiltScreen& location)
{
    const ScriptRuntime::Ref<ReravUveruv::GameObject> host = location.Find("Feature");
    const ScriptRuntime::Ref<Game::FeaturePrefab> feature = host ? host->GetComponent<Game::FeaturePrefab>() : nullptr;
    const ScriptRuntime::Ref<Game::AnimationAssistantDirector> director = feature ? feature->director : nullptr;
    if (!director)
        return {};
    std::vector<Object*> clips;
    director->clipOverrides = ScriptRuntime::NewArray<Game::ClipOverride>(std::size(kLocationFeatureClips));
    for (size_t i = 0; i < std::size(kLocationFeatureClips); ++i)
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        clip->SetName(kLocationFeatureClips[i].name);
        clip->SetLegacy(true);
        Vector3Curve still;
        still.path = "";
        still.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        still.curve.AddKey(AnimationCurveVec3::Keyframe(kLocationFeatureClips[i].seconds, Vector3f(0, 0, 0)));
        clip->GetPositionCurves().push_back(still);
        clip->ClipWasModified();
        (*director->clipOverrides)[i] =
            Game::ClipOverride{ScriptRuntime::String(Game::FeatureClips::kFeatureDesignation),
                               {ScriptRuntime::String(kLocationFeatureClips[i].name),
                                ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip))}};
        clips.push_back(clip);
    }
    return clips;
}

// The shader bundle: the variant collection lists every built-in shader (in the built-in
// resources, referred to across files) and every bundled shader (baked into the bundle's own
// file) with its plain variant of the normal pass, so warming it up loads the bundled ones.
ContentBundle ShaderBundle(const std::vector<BundledShader>& bundled)
{
    ContentBundle bundle;
    bundle.name = Game::Protocol::Assets::kShaderBundle;
    auto standIns = std::make_shared<ReferenceStandIns>();
    bundle.objectAssets = [standIns, bundled](SerializedFileWriter& writer) {
        ShaderVariantCollection* collection = ProduceObject<ShaderVariantCollection>();
        collection->SetName(Game::Protocol::Assets::kShaderVariantCollection);
        const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
        for (const BuiltinShaderFile& file : BuiltinShaderFiles())
            collection->GetShaders()[PPtr<Shader>(standIns->Make<Shader>(writer, resources, BuiltinShaderFileID(file)))].variants.push_back(
                ShaderVariantCollection::VariantInfo());
        for (const BundledShader& shader : bundled)
            if (AddBakedShader(writer, shader.pathID, shader.name, shader.text))
                collection->GetShaders()[PPtr<Shader>(standIns->Make<Shader>(writer, 0, shader.pathID))].variants.push_back(
                    ShaderVariantCollection::VariantInfo());
        return std::vector<std::pair<std::string, Object*>>{
            {std::string("assets/") + Game::Protocol::Assets::kShaderBundle + "/" + Game::Protocol::Assets::kShaderVariantCollection +
                 ".shadervariants",
             collection}};
    };
    for (const BuiltinShaderFile& file : BuiltinShaderFiles())
        bundle.objectIdentity += std::string(file.file) + ";";
    for (const BundledShader& shader : bundled)
        bundle.objectIdentity += shader.file + "=" + shader.text + ";";
    return bundle;
}

// The intro's track: two minutes of quiet, so the login panel's intro plays until Play (the
// content has no music of its own).
constexpr int kIntroTrackRate = 1000;
constexpr int kIntroTrackFrames = 120 * kIntroTrackRate;

// A clip of that name over the intro track file beside the scenes.
AudioClip* NewIntroTrackClip(const char* name)
{
    AudioClip* clip = ProduceObject<AudioClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    clip->m_Resource.m_Source = kIntroTrackFile;
    clip->m_Resource.m_Size = IntroTrackBank().size();
    clip->m_Channels = 1;
    clip->m_Frequency = kIntroTrackRate;
    clip->m_BitsPerSample = 16;
    clip->m_Length = float(kIntroTrackFrames) / float(kIntroTrackRate);
    return clip;
}

// The login scene's intro clip, on both intro sources.
std::vector<Object*> IntroTrackAssets(const Game::Screens::BuiltScreen& login)
{
    AudioClip* clip = NewIntroTrackClip("intro");
    if (clip == nullptr)
        return {};
    if (login.root)
        if (const ScriptRuntime::Ref<Game::AutoSignInPanel> panel = login.root->GetComponent<Game::AutoSignInPanel>())
            for (const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source : {panel->introSourceA, panel->introSourceB})
                if (source)
                    static_cast<AudioSource*>(source->GetCachedPtr())->SetAudioClip(clip);
    return {clip};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        ErrorString("Writing '" + path + "' failed.");
    return bool(out);
}
} // namespace

std::vector<BundledShader> BundledShaders()
{
    // The effects' shaders first, so that their path IDs stay where they were; then the kits'.
    std::vector<BundledShader> shaders;
    for (const char* folder : {KORVO_GAME_EFFECT_SHADERS_DIR, KORVO_GAME_KIT_SHADERS_DIR})
    {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.path().extension() == ".shader")
                files.push_back(entry.path().filename().string());
        if (error)
        {
            ErrorString(std::string("The shader folder '") + folder + "' cannot be read.");
            return {};
        }
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
        {
            BundledShader shader{file, "", ReadContentFile(std::string(folder) + "/" + file),
                                 kFirstBundledShaderPathID + int64_t(shaders.size())};
            shader.name = ShaderNameOfText(shader.text);
            ShaderAssetContent content;
            content.name = shader.name;
            content.source = shader.text;
            if (shader.name.empty() || !BakeShaderPrograms(content))
            {
                ErrorString("The shader '" + file + "' names no shader or does not bake.");
                return {};
            }
            shaders.push_back(std::move(shader));
        }
    }
    return shaders;
}

void ListBundledShaderNames(ScriptMapper& mapper)
{
    PersistentManager* manager = GetSerializedFilePersistentManager();
    if (manager == nullptr)
        return;
    const std::string file = ContentBundleFilePath(Game::Protocol::Assets::kShaderBundle);
    for (const BundledShader& shader : BundledShaders())
    {
        PPtr<Shader> reference;
        reference.SetInstanceID(manager->GetInstanceIDFromPathAndFileID(file, shader.pathID));
        mapper.GetShaders().Add(reference, shader.name);
    }
}

std::vector<uint8_t> IntroTrackBank()
{
    FMODKit::PCMData track;
    track.rate = kIntroTrackRate;
    track.channels = 1;
    track.format = FMOD_SOUND_FORMAT_PCM16;
    track.samples.assign(size_t(kIntroTrackFrames), 0.0f);
    return FMODKit::WriteSampleBank({track});
}

// The outside services' settings, empty: a deployment's configuration gives the help desk's
// addresses and credential and the services' keys (nothing of them is built in).
static std::string OutsideServiceSettings()
{
    namespace Outside = Game::Protocol::OutsideConfig;
    namespace Desk = Game::Protocol::HelpDesk;
    std::string members;
    for (const char* key : {Outside::kFeedbackApiKey, Outside::kAttributionDeveloperKey, Outside::kAttributionAppId,
                            Desk::kLocalesAddressKey, Desk::kTicketAddressKey, Desk::kCredentialSuffixKey, Desk::kDefaultLocaleKey})
        members += std::string(",\"") + key + "\":\"\"";
    return members;
}

std::vector<std::pair<std::string, std::string>> StartupConfigResources()
{
    namespace Key = Game::Protocol::ConfigKey;
    namespace Startup = Game::Protocol::Startup;
    const std::string server = "http://127.0.0.1:8080";
    std::vector<std::pair<std::string, std::string>> resources;
    resources.emplace_back(Game::Protocol::ConfigResource::kDefault,
                           std::string("{\"") + Key::kGameServer + "\":\"" + server + "\",\"" + Key::kRequestRecording + "\":false,\"" +
                               Key::kRequestRecordingFile + "\":\"\",\"" + Startup::kCrashReportingKey + "\":\"\",\"" +
                               Startup::kVolumeKey + "\":1,\"" + Key::kEnvironmentName + "\":\"dev\",\"" +
                               Startup::LaunchMessage::kConfigKey + "\":\"" + server + "/launch\",\"" +
                               Game::Protocol::OAuth::kServiceAddressKey + "\":\"" + server + "\",\"" +
                               Game::Protocol::OAuth::kClientIdField + "\":\"" + kStartupClientId + "\",\"" +
                               Startup::SignIn::kGuestProvisioningKey + "\":1,\"" + Game::AutomationNames::kSwitchKey +
                               "\":false,\"" + Game::AutomationNames::kLiftedIgnoreKey + "\":\"\",\"" + Game::Protocol::Automation::kServerAddressKey + "\":\"\",\"" + Game::Protocol::Notification::kBrokerAddressKey + "\":\"\",\"" + Game::Protocol::DebugDisplays::Overlays::kErrorDotSwitchKey + "\":\"on\"" +
                               OutsideServiceSettings() + "}");
    resources.emplace_back(Game::FrameworkConfigNames::kResource, Game::FrameworkConfigNames::kShipped);
    for (const char* target : Startup::kTargetNames)
        resources.emplace_back(std::string(Startup::kTargetResourcePrefix) + target,
                               std::string("{\"") + Key::kGameServer + "\":\"" + server + "\"}");
    return resources;
}

std::vector<std::vector<uint8_t>> StartupSceneFiles()
{
    const Game::Screens::ScreenStyle style;
    const BuiltinLabelFont font;
    std::vector<std::vector<uint8_t>> files;
    const Game::Screens::BuiltScreen first = Game::Screens::BuildFirstScene(style);
    files.push_back(MakeScreenScene(first, GameMixerAssets(first), font.Given(first, nullptr)));
    const Game::Screens::BuiltScreen login = Game::Screens::BuildLoginScene(style);
    files.push_back(MakeScreenScene(login, IntroTrackAssets(login), font.Given(login, nullptr)));
    for (const std::vector<uint8_t>& file : files)
        if (file.empty())
            return {};
    return files;
}

std::vector<ContentBundle> StartupBundles()
{
    const Game::Screens::ScreenStyle style;
    const BuiltinLabelFont font;
    std::vector<ContentBundle> bundles;
    for (const char* scene : Game::Protocol::Assets::kUISceneNames)
    {
        std::string name = scene;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const Game::Screens::BuiltScreen built = Game::Screens::BuildUIScene(scene, style);
        bundles.push_back(SceneBundle(name, scene, built, GalleryClipAssets(built), font.Given(built, SectorMapAssets(built))));
    }
    for (const StartupLocation& location : kStartupLocations)
    {
        const Game::Screens::BuiltScreen built = Game::Screens::BuildMapScene();
        bundles.push_back(SceneBundle(location.bundle, Game::Protocol::Startup::kMapSceneName, built, LocationFeatureClipAssets(built)));
    }
    for (const ContentBundle& bundle : bundles)
        if (bundle.sceneFile.empty())
            return {};
    const std::vector<BundledShader> bundled = BundledShaders();
    if (bundled.empty())
        return {};
    bundles.push_back(ShaderBundle(bundled));
    for (ContentBundle& space : SpaceBundles())
        bundles.push_back(std::move(space));
    // The intro's alternate voice clips, each in its bundle (the content has no voice of its own:
    // each is the intro's quiet track).
    for (size_t i = 0; i < std::size(Game::Protocol::Startup::SignIn::kAlternateAudioBundles); ++i)
    {
        ContentBundle audio;
        audio.name = Game::Protocol::Startup::SignIn::kAlternateAudioBundles[i];
        const std::string clip = Game::Protocol::Startup::SignIn::kAlternateAudioClips[i];
        const std::string key = ContentAssetKey(audio.name, clip, ".bank");
        audio.objectAssets = [key, clip](SerializedFileWriter&) {
            std::vector<std::pair<std::string, Object*>> assets;
            if (AudioClip* made = NewIntroTrackClip(clip.c_str()))
                assets.emplace_back(key, made);
            return assets;
        };
        audio.objectIdentity = "clip:" + clip;
        bundles.push_back(std::move(audio));
    }
    return bundles;
}

std::vector<ContentBundle> StartupPictureBundles()
{
    std::vector<ContentBundle> bundles;
    for (const std::string& path : StartupPictures::Paths())
    {
        ScriptRuntime::String asset, name;
        Game::WebSprite::AssetBundleNamesOf(Game::ImageRef::New(ScriptRuntime::String(path)), asset, name);
        ContentBundle bundle;
        bundle.name = name.ToUTF8();
        const std::string assetName = asset.ToUTF8();
        const std::string key = ContentAssetKey(bundle.name, assetName, Game::Protocol::WebContent::kImageEnding);
        // A flat colour of the name's, darker towards the bottom.
        const size_t tint = std::hash<std::string>()(path);
        const ColorRGBAf colour(float(tint & 0xff) / 255.0f, float((tint >> 8) & 0xff) / 255.0f, float((tint >> 16) & 0xff) / 255.0f, 1.0f);
        bundle.objectAssets = [key, assetName, colour](SerializedFileWriter&) {
            std::vector<std::pair<std::string, Object*>> assets;
            if (Texture2D* texture = MakeComputedTexture(assetName.c_str(), kPictureSize, kPictureSize, kTexFormatRGBA32, kTexWrapClamp,
                                                         [colour](float, float v) { return ColorRGBAf(colour.r * v, colour.g * v, colour.b * v, 1.0f); }))
                assets.emplace_back(key, texture);
            return assets;
        };
        bundle.objectIdentity = "picture:" + path;
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

bool WriteStartupScenesAndBundles(const std::string& dataFolder)
{
    const std::vector<std::vector<uint8_t>> scenes = StartupSceneFiles();
    std::vector<ContentBundle> bundles = StartupBundles();
    if (scenes.empty() || bundles.empty())
        return false;
    for (ContentBundle& picture : StartupPictureBundles())
        bundles.push_back(std::move(picture));
    for (size_t i = 0; i < scenes.size(); ++i)
        if (!WriteFile(dataFolder + "/level" + std::to_string(i), scenes[i]))
            return false;
    if (!WriteFile(dataFolder + "/" + kIntroTrackFile, IntroTrackBank()))
        return false;
    const std::string folder = dataFolder + "/" + kStartupBundleFolder;
    if (!IsDirectoryCreated(folder.c_str()) && !CreateDirectory(folder.c_str()))
    {
        ErrorString("The folder '" + folder + "' cannot be made.");
        return false;
    }
    return WriteContentBundles(folder, kStartupManifestBundle, bundles);
}
