#include "tools/content/SpaceContent.h"

#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/EventScreenProtocol.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/MapTravel.h"
#include "game/features/map/SpaceWorld.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/SpaceShipModel.h"
#include "game/platform/Performance.h"
#include "game/presentation/LayeredCamera.h"
#include "game/presentation/SpaceCamera.h"
#include "game/ui/framework/Lists.h"
#include "tools/content/BuiltinResources.h"
#include "tools/content/ContentAssets.h"
#include "tools/content/StartupContent.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace
{
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Korvo::GameObject* NativeRootOf(const Ref<GameObject>& go) { return go ? static_cast<Korvo::GameObject*>(go->GetCachedPtr()) : nullptr; }

Ref<GameObject> NewChildOf(const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> child = GameObject::New(String(name));
    child->get_transform()->SetParent(parent->get_transform(), false);
    return child;
}

// Script assets made for a prefab's components, destroyed after the objects that use them.
struct MadeScripts
{
    std::vector<ZamoScript*> scripts;
    ~MadeScripts()
    {
        for (ZamoScript* script : scripts)
            DestroySingleObject(script);
    }
};

// [SECTION] Prefabs

// The player's ship: the orbit pivot holds the main shot, whose pose the space camera takes.
Ref<GameObject> BuildPlayerShip()
{
    const Ref<GameObject> root = GameObject::New(String("PlayerShip"));
    const Ref<GameObject> shot = NewChildOf("MainShot", NewChildOf("ShotPivot", root));
    shot->AddComponent<ReravUveruv::Camera>()->set_enabled(false); // a pose and a lens; the space camera renders
    const Ref<Game::SpaceShip> ship = root->AddComponent<Game::SpaceShip>();
    ship->mainShot = shot->AddComponent<Game::LayeredCamShot>();
    return root;
}

// The travel anchor: the ship rides its mount during the departure and arrival animations.
Ref<GameObject> BuildTravelAnchor()
{
    const Ref<GameObject> root = GameObject::New(String("TravelAnchor"));
    const Ref<GameObject> mount = NewChildOf("Mount", root);
    root->AddComponent<Game::TravelAnchor>()->mount = mount->get_transform();
    return root;
}

// Layers the space camera draws: all but the interface's (5) and the sector map's.
constexpr int32_t kSpaceLayers = ~((1 << 5) | (1 << kSectorMapLayer));

// The space camera with the shots' mix, the effects its switches need, the quality levels' camera,
// and the flare camera below it (without a flare batch: the content has no flares).
Ref<GameObject> BuildSpaceCamera()
{
    const Ref<GameObject> root = GameObject::New(String(Game::SpaceWorld::kCameraAsset));
    const Ref<ReravUveruv::Camera> camera = root->AddComponent<ReravUveruv::Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(ReravUveruv::Color(0.02f, 0.03f, 0.08f, 1));
    camera->set_cullingMask(kSpaceLayers);
    // The shots' mix (the ship's orbit shot among them) moves the camera every frame.
    root->AddComponent<Game::LayeredCamMgr>()->targetCamera = camera;
    root->AddComponent<Game::AlphaSortedGlobalFog>();
    root->AddComponent<Game::OffScreenParticleCamera>();
    root->AddComponent<Game::ScreenOverlay>()->set_enabled(false);
    // The adaptive quality's hold on the effects: the level in force sets their switches, the
    // off-screen factor and the depth texture.
    root->AddComponent<Game::LODCamera>();
    const Ref<GameObject> flares = NewChildOf("FlareCamera", root);
    const Ref<ReravUveruv::Camera> flareCamera = flares->AddComponent<ReravUveruv::Camera>();
    flareCamera->set_clearFlags(ReravUveruv::CameraClearFlags::Nothing);
    flareCamera->set_cullingMask(0); // the content has no flares: no batch either
    const Ref<Game::SpaceCamera> space = root->AddComponent<Game::SpaceCamera>();
    space->flareCamera = flareCamera;
    space->normalCullingMask = space->warpCullingMask = ReravUveruv::LayerMask(kSpaceLayers);
    return root;
}

// The hierarchy's objects, the root first; its script components get their class's script asset.
std::vector<Object*> PrefabObjects(const Ref<GameObject>& root, MadeScripts& made)
{
    std::vector<Object*> objects;
    CollectHierarchy(*NativeRootOf(root), objects);
    AttachScriptAssets(objects, made.scripts);
    return objects;
}

// [SECTION] The ship model's hull

constexpr float kHullScale = 0.5f;
const ColorRGBAf kHullColor(0.55f, 0.65f, 0.8f, 1); // a steel blue

// A flat-shaded dart, nose along +z: a raised spine over two swept wings, a flat belly, two
// stubby fins at the tail.
std::vector<std::array<Vector3, 3>> HullFaces()
{
    const Vector3 nose(0, 0, 2.4f), spine(0, 0.45f, -0.4f), tail(0, 0.2f, -1.6f), belly(0, -0.2f, -1.2f);
    const Vector3 leftWing(-1.6f, -0.05f, -1.4f), rightWing(1.6f, -0.05f, -1.4f);
    const Vector3 leftFin(-0.5f, 0.7f, -1.7f), rightFin(0.5f, 0.7f, -1.7f), finRoot(0, 0.3f, -1.0f);
    return {{nose, leftWing, spine},  {nose, spine, rightWing},  {spine, leftWing, tail},  {spine, tail, rightWing},
            {nose, belly, leftWing},  {nose, rightWing, belly},  {belly, tail, leftWing},  {belly, rightWing, tail},
            {finRoot, leftFin, tail}, {finRoot, tail, leftFin},  {finRoot, tail, rightFin}, {finRoot, rightFin, tail}};
}

::Mesh* NewHullMesh()
{
    const std::vector<std::array<Vector3, 3>> faces = HullFaces();
    const auto vertices = ScriptRuntime::NewArray<Vector3>(faces.size() * 3);
    const auto normals = ScriptRuntime::NewArray<Vector3>(faces.size() * 3);
    const auto triangles = ScriptRuntime::NewArray<int32_t>(faces.size() * 3);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const auto& [a, b, c] = faces[f];
        const Vector3 u = b - a, v = c - a;
        Vector3 n(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = length > 0 ? Vector3(n.x / length, n.y / length, n.z / length) : Vector3(0, 1, 0);
        for (size_t k = 0; k < 3; ++k)
        {
            (*vertices)[f * 3 + k] = faces[f][k];
            (*normals)[f * 3 + k] = n;
            (*triangles)[f * 3 + k] = int32_t(f * 3 + k);
        }
    }
    const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    mesh->set_name(String("ShipHull"));
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return static_cast<::Mesh*>(mesh->GetCachedPtr());
}

// [SECTION] The event icons

constexpr int kIconSize = 32;

float IconLength(float x, float y) { return std::sqrt(x * x + y * y); }

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float IconSegment(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return IconLength(x - ax - t * dx, y - ay - t * dy);
}

// Inside the convex polygon given counter-clockwise.
bool InPolygon(float x, float y, const std::vector<std::pair<float, float>>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& [ax, ay] = points[i];
        const auto& [bx, by] = points[(i + 1) % points.size()];
        if ((bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0)
            return false;
    }
    return true;
}

bool InStar(float x, float y, float outer, float inner)
{
    // Five triangles from the centre through each point.
    for (int i = 0; i < 5; ++i)
    {
        const float a = 1.5707963f + float(i) * 1.2566371f, l = a - 0.6283185f, r = a + 0.6283185f;
        if (InPolygon(x, y, {{0, 0}, {inner * std::cos(l), inner * std::sin(l)}, {outer * std::cos(a), outer * std::sin(a)}}) ||
            InPolygon(x, y, {{0, 0}, {outer * std::cos(a), outer * std::sin(a)}, {inner * std::cos(r), inner * std::sin(r)}}))
            return true;
    }
    return false;
}

const ColorRGBAf kClear(0, 0, 0, 0), kWhite(1, 1, 1, 1), kGold(1.0f, 0.8f, 0.25f, 1), kGreen(0.3f, 0.85f, 0.4f, 1),
    kGrey(0.55f, 0.57f, 0.6f, 1), kBlue(0.35f, 0.65f, 1.0f, 1), kViolet(0.7f, 0.45f, 1.0f, 1), kRed(0.95f, 0.35f, 0.3f, 1);

// A check mark's stroke.
bool InCheck(float x, float y, float width)
{
    return IconSegment(x, y, -0.5f, 0.0f, -0.15f, -0.38f) < width || IconSegment(x, y, -0.15f, -0.38f, 0.55f, 0.45f) < width;
}

// One icon's pixel at (x, y) in -1..1 over its cell, y up.
using IconPainter = std::function<ColorRGBAf(float x, float y)>;
struct Icon
{
    const char* name;
    IconPainter paint;
};

std::vector<Icon> EventIcons()
{
    namespace Keys = Game::Protocol::EventScreen;
    const auto ring = [](float x, float y, const ColorRGBAf& colour) { return IconLength(x, y) < 0.92f ? colour : kClear; };
    return {
        // The HUD button: ended (a grey disc with a stop square), running (a green disc with a play
        // arrow), and the plain event star.
        {Keys::kHudIconNames[0],
         [ring](float x, float y) { return std::abs(x) < 0.35f && std::abs(y) < 0.35f ? kWhite : ring(x, y, kGrey); }},
        {Keys::kHudIconNames[1],
         [ring](float x, float y) { return InPolygon(x, y, {{-0.3f, -0.45f}, {0.5f, 0.0f}, {-0.3f, 0.45f}}) ? kWhite : ring(x, y, kGreen); }},
        {Keys::kHudIconNames[2], [](float x, float y) { return InStar(x, y, 0.95f, 0.4f) ? kGold : kClear; }},
        // The reward thresholds: claimed (a grey check), complete (a white check on a gold disc).
        {Keys::kStatusClaimedImage, [](float x, float y) { return InCheck(x, y, 0.16f) ? kGrey : kClear; }},
        {Keys::kStatusCompleteImage, [ring](float x, float y) { return InCheck(x, y, 0.13f) ? kWhite : ring(x, y, kGold); }},
        // The event contents: a shuttle (a blue dart with wings), a gathered crystal, an expedition flag.
        {"content_shuttle",
         [](float x, float y) {
             return InPolygon(x, y, {{0, 0.9f}, {-0.25f, -0.5f}, {0.25f, -0.5f}}) || InPolygon(x, y, {{-0.7f, -0.7f}, {0, 0.1f}, {-0.15f, -0.5f}}) ||
                            InPolygon(x, y, {{0.7f, -0.7f}, {0.15f, -0.5f}, {0, 0.1f}})
                        ? kBlue
                        : kClear;
         }},
        {"content_gather",
         [](float x, float y) {
             if (!InPolygon(x, y, {{0, -0.9f}, {0.6f, 0.2f}, {0.3f, 0.6f}, {-0.3f, 0.6f}, {-0.6f, 0.2f}}))
                 return kClear;
             return y > 0.2f ? ColorRGBAf(0.85f, 0.7f, 1.0f, 1) : kViolet;
         }},
        {"content_expedition",
         [](float x, float y) {
             if (std::abs(x + 0.55f) < 0.09f && y > -0.9f && y < 0.85f)
                 return kWhite;
             return InPolygon(x, y, {{-0.46f, 0.85f}, {-0.46f, 0.05f}, {0.75f, 0.45f}}) ? kRed : kClear;
         }}};
}

// The atlas: the icons side by side in one texture, a sprite over each, found by its name.
ContentBundle EventIconBundle()
{
    ContentBundle bundle;
    bundle.name = Game::Protocol::EventScreen::kHudIconBundle;
    const std::string name = bundle.name;
    auto made = std::make_shared<MadeScripts>();
    bundle.objectAssets = [name, made](SerializedFileWriter&) {
        const std::vector<Icon> icons = EventIcons();
        const int width = kIconSize * int(icons.size());
        Texture2D* texture = MakeComputedTexture(name.c_str(), width, kIconSize, kTexFormatRGBA32, kTexWrapClamp, [&icons](float u, float v) {
            const size_t cell = std::min(icons.size() - 1, size_t(u * float(icons.size())));
            const float x = (u * float(icons.size()) - float(cell)) * 2 - 1, y = v * 2 - 1;
            return icons[cell].paint(x, y);
        });
        std::vector<std::pair<std::string, Object*>> assets;
        if (texture == nullptr)
            return assets;
        const Ref<Game::SpriteAtlasInfo> atlas = ReravUveruv::ScriptableObject::CreateInstance<Game::SpriteAtlasInfo>();
        atlas->set_name(String(name.c_str()));
        atlas->atlas = ReravUveruv::As<ReravUveruv::Object>(Scripting::ScriptingWrapperFor(texture));
        atlas->sprites = ScriptRuntime::NewArray<Ref<ReravUveruv::Sprite>>(icons.size());
        std::vector<Object*> parts = {texture};
        for (size_t i = 0; i < icons.size(); ++i)
        {
            Sprite* sprite = ProduceObject<Sprite>();
            sprite->SetName(icons[i].name);
            sprite->Initialize(texture, Rectf(float(i) * kIconSize, 0, kIconSize, kIconSize), Vector2f(0.5f, 0.5f), 100, 0,
                               kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), false, nullptr);
            sprite->AwakeFromLoad(AwakeFromLoadMode(4));
            (*atlas->sprites)[i] = ReravUveruv::As<ReravUveruv::Sprite>(Scripting::ScriptingWrapperFor(sprite));
            parts.push_back(sprite);
        }
        Object* native = static_cast<Object*>(atlas->GetCachedPtr());
        std::vector<Object*> scripted = {native};
        AttachScriptAssets(scripted, made->scripts);
        assets.emplace_back(ContentAssetKey(name, name, ".asset"), native);
        for (Object* part : parts)
            assets.emplace_back("", part);
        return assets;
    };
    // What the icons look like: their names and a digest of their pixels.
    size_t digest = 0;
    for (const Icon& icon : EventIcons())
    {
        bundle.objectIdentity += std::string(icon.name) + ";";
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
            {
                const ColorRGBAf c = icon.paint((float(x) + 0.5f) / kIconSize * 2 - 1, (float(y) + 0.5f) / kIconSize * 2 - 1);
                digest = digest * 1099511628211ull ^ std::hash<float>()(c.r + 2 * c.g + 4 * c.b + 8 * c.a);
            }
    }
    bundle.objectIdentity += "size:" + std::to_string(kIconSize) + " pixels:" + std::to_string(digest);
    return bundle;
}

// A bundle of one prefab under its name, with the objects the writer makes for it.
ContentBundle PrefabBundle(const std::string& name, const std::string& asset, std::function<Ref<GameObject>()> build,
                           std::function<std::vector<Object*>(SerializedFileWriter&, const Ref<GameObject>&)> extras, std::string identity)
{
    ContentBundle bundle;
    bundle.name = name;
    auto made = std::make_shared<MadeScripts>();
    bundle.objectAssets = [name, asset, build, extras, made](SerializedFileWriter& writer) {
        const Ref<GameObject> root = build();
        std::vector<Object*> more = extras ? extras(writer, root) : std::vector<Object*>();
        std::vector<std::pair<std::string, Object*>> assets;
        const std::vector<Object*> objects = PrefabObjects(root, *made);
        assets.emplace_back(ContentAssetKey(name, asset, ".prefab"), objects.front());
        for (size_t i = 1; i < objects.size(); ++i)
            assets.emplace_back("", objects[i]);
        for (Object* object : more)
            assets.emplace_back("", object);
        return assets;
    };
    bundle.objectIdentity = std::move(identity);
    return bundle;
}

// The default model's content for its bundle's version: the hull's shape and size, its colour.
std::string ShipModelIdentity()
{
    std::string identity = "ship model: diffuse " + std::to_string(kHullColor.r) + "," + std::to_string(kHullColor.g) + "," +
                           std::to_string(kHullColor.b) + " scale " + std::to_string(kHullScale) + " hull";
    for (const auto& face : HullFaces())
        for (const Vector3& v : face)
            identity += " " + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
    return identity;
}

bool WriteSpaceFile(SerializedFileWriter& writer, const std::string& path)
{
    if (writer.WriteToFile(path))
        return true;
    ErrorString("Writing '" + path + "' failed.");
    return false;
}
} // namespace

std::vector<SpacePrefab> WriteSpaceResources(const std::string& dataFolder)
{
    const std::pair<const char*, Ref<GameObject>> roots[] = {{Game::SpaceWorld::kShipPrefabPath, BuildPlayerShip()},
                                                             {Game::FeatureSetup::kTravelAnchorResource, BuildTravelAnchor()}};
    MadeScripts made;
    std::vector<std::vector<Object*>> hierarchies;
    std::vector<Object*> all;
    for (const auto& [path, root] : roots)
    {
        // The script components after the engine's objects: each loads, in this order, with the
        // objects its fields refer to already there.
        hierarchies.push_back(PrefabObjects(root, made));
        std::stable_partition(hierarchies.back().begin() + 1, hierarchies.back().end(),
                              [](Object* object) { return !object->IsDerivedFrom(kScriptBehaviourClassID); });
        all.insert(all.end(), hierarchies.back().begin(), hierarchies.back().end());
    }
    SerializedFileWriter writer;
    int64_t pathID = 1;
    std::map<int, int> scriptTypes;
    bool ok = AddSceneScripts(writer, all, pathID, scriptTypes);
    const int64_t firstObject = pathID;
    if (ok)
        AddSceneObjects(writer, all, pathID, scriptTypes);
    ok = ok && WriteSpaceFile(writer, dataFolder + "/" + kSpaceResourcesFile);

    std::vector<SpacePrefab> prefabs;
    int64_t at = firstObject;
    for (size_t i = 0; i < hierarchies.size(); ++i)
    {
        SpacePrefab prefab;
        prefab.path = roots[i].first;
        prefab.pathID = at;
        for (int64_t script = 1; script < firstObject; ++script)
            prefab.scripts.push_back(script);
        for (size_t k = 0; k < hierarchies[i].size(); ++k)
            prefab.objects.push_back(at++);
        prefabs.push_back(std::move(prefab));
    }
    for (const auto& [path, root] : roots)
        DestroyObjectHighLevel(NativeRootOf(root));
    return ok ? prefabs : std::vector<SpacePrefab>();
}

std::vector<ContentBundle> SpaceBundles()
{
    std::vector<ContentBundle> bundles;
    // The camera's effects draw with the shader bundle's shaders, which it depends on.
    auto cameraStandIns = std::make_shared<ReferenceStandIns>();
    bundles.push_back(PrefabBundle(
        Game::SpaceWorld::kCameraBundle, Game::SpaceWorld::kCameraAsset, BuildSpaceCamera,
        [cameraStandIns](SerializedFileWriter& writer, const Ref<GameObject>& root) {
            const int shaderFile = writer.AddExternal(FileIdentifier{ContentBundleFilePath(Game::Protocol::Assets::kShaderBundle), {}, 0});
            std::map<std::string, int64_t> pathIDs;
            for (const BundledShader& shader : BundledShaders())
                pathIDs[shader.file] = shader.pathID;
            const auto shader = [&](const char* file) -> Ref<ReravUveruv::Shader> {
                const auto found = pathIDs.find(file);
                if (found == pathIDs.end())
                    return nullptr;
                return ReravUveruv::As<ReravUveruv::Shader>(Scripting::ScriptingWrapperFor(cameraStandIns->Make<Shader>(writer, shaderFile, found->second)));
            };
            const Ref<Game::OffScreenParticleCamera> particles = root->GetComponent<Game::OffScreenParticleCamera>();
            particles->downsampleDepthFastShader = shader("OffScreenDepthDownsample.shader");
            particles->compositeShader = shader("OffScreenParticleComposite.shader");
            root->GetComponent<Game::AlphaSortedGlobalFog>()->shader = shader("AlphaSortedFog.shader");
            root->GetComponent<Game::ScreenOverlay>()->overlayShader = shader("ScreenOverlay.shader");
            return std::vector<Object*>();
        },
        "space camera: effects over the shader bundle, the quality levels' camera"));
    bundles.back().dependencies = {Game::Protocol::Assets::kShaderBundle};
    // The default model: a hull in the built-in diffuse shader.
    auto standIns = std::make_shared<ReferenceStandIns>();
    const std::string model = Game::SpaceShip::kDefaultModelName;
    bundles.push_back(PrefabBundle(
        model, model,
        [model] {
            const Ref<GameObject> root = GameObject::New(String(model.c_str()));
            const Ref<GameObject> hull = NewChildOf("Hull", root);
            hull->get_transform()->set_localScale(Vector3(kHullScale, kHullScale, kHullScale)); // within the orbit shot's reach
            hull->AddComponent<ReravUveruv::MeshFilter>();
            hull->AddComponent<ReravUveruv::MeshRenderer>();
            root->AddComponent<Game::SpaceShipModel>();
            return root;
        },
        [standIns](SerializedFileWriter& writer, const Ref<GameObject>& root) {
            const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
            const BuiltinShaderFile* diffuse = nullptr;
            for (const BuiltinShaderFile& file : BuiltinShaderFiles())
                if (std::string(file.file) == "Normal-Diffuse" && file.resourceName != nullptr)
                    diffuse = &file;
            Shader* shader = standIns->Make<Shader>(writer, resources, BuiltinShaderFileID(*diffuse));
            Korvo::Material* material = MakeContentMaterial("ShipHull", *shader);
            SaveMaterialColor(*material, "_Color", kHullColor);
            ::Mesh* mesh = NewHullMesh();
            const Ref<GameObject> hull = root->get_transform()->GetChild(0)->get_gameObject();
            hull->GetComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(ReravUveruv::As<ReravUveruv::Mesh>(Scripting::ScriptingWrapperFor(mesh)));
            hull->GetComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(
                ReravUveruv::As<ReravUveruv::Material>(Scripting::ScriptingWrapperFor(material)));
            return std::vector<Object*>{mesh, material};
        },
        ShipModelIdentity()));
    bundles.push_back(EventIconBundle());
    return bundles;
}
