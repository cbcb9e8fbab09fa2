// A location built in code, written with our serialized-file writer and read back by the engine's
// persistent manager: the read descriptors carry every stored record (nebula and its layers, star
// fields, planet and gas giant data with belt and ring, atmosphere, flotsam layers and their
// configuration assets) and apply exactly what the code-built ones apply: the same material
// writes in the same order, the same generated textures and the same hierarchy. A record cut short
// in the file opens with its values bounded where they are used.
#include "tests/game/features/map/SpaceDressingTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/TestPaths.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "game/GameClasses.h"
#include "game/features/map/Flotsam.h"
#include "game/features/map/Nebula.h"
#include "game/features/map/Planets.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using D = SpaceDressing;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Texture2D;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

::Object* Native(const ReravUveruv::Object* object) { return object ? ::Object::IDToPointer(object->GetInstanceID()) : nullptr; }

// The names, layers and local transforms of the object and everything under it.
void Dump(const Ref<Transform>& t, const std::string& indent, std::string& out)
{
    char line[256];
    const Vector3 p = t->get_localPosition(), s = t->get_localScale();
    const ReravUveruv::Quaternion q = t->get_localRotation();
    std::snprintf(line, sizeof line, "%s%s L%d p(%.3f %.3f %.3f) r(%.4f %.4f %.4f %.4f) s(%.4f %.4f %.4f)\n", indent.c_str(),
                  t->get_name().ToUTF8().c_str(), t->get_gameObject()->get_layer(), p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y,
                  s.z);
    out += line;
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        Dump(t->GetChild(i), indent + "  ", out);
}

// What a generated texture is made as (generated textures are not readable from scripts).
std::vector<uint8_t> Pixels(const Ref<Texture2D>& texture)
{
    if (!texture)
        return {};
    return {uint8_t(texture->get_width()), uint8_t(texture->get_height()), uint8_t(texture->get_format())};
}

class StoredLocationTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SpaceDressingClasses);
        GameUITest::SetUp();
        // The game's assembly among the manager's, as in the player: its records are nested values.
        std::vector<std::string> names = GetZamoManager().GetAssemblyNames();
        names.push_back(kGameImageName);
        GetZamoManager().SetAssemblyNames(names);
        GetZamoManager().LoadAssemblies();
        FileSystem::Start();
        hadManager = GetPersistentManagerPtr() != nullptr;
        if (hadManager)
            CleanupPersistentManager();
        InstallPathNamePersistentManager();
        InitPathNamePersistentManager();
        dir = korvotest::MakeTempDir("stored-location");
        ASSERT_FALSE(dir.empty());
        path = dir + "/location.assets";
        sun = D::Sun(Vector3(0, 0, 0), Color(0.2f, 0.2f, 0.2f, 1), Color(1, 0.9f, 0.8f, 1));
    }
    void TearDown() override
    {
        Korvo::Material::SetWriteLog(nullptr);
        for (const Ref<GameObject>& root : roots)
            if (root)
                ReravUveruv::Object::DestroyImmediate(root, true);
        roots.clear();
        textures.clear();
        for (const Ref<ReravUveruv::Object>& asset : assets)
            if (asset)
                ReravUveruv::Object::DestroyImmediate(asset, true);
        assets.clear();
        sun = nullptr;
        RunFrames(1);
        Unload();
        // The scripts made for the written assets go after everything that used them.
        for (ZamoScript* script : scripts)
            DestroySingleObject(script);
        scripts.clear();
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
        if (hadManager)
            InitPathNamePersistentManager();
        std::vector<std::string> names = GetZamoManager().GetAssemblyNames();
        names.pop_back();
        GetZamoManager().SetAssemblyNames(names);
        GetZamoManager().LoadAssemblies();
        unlink(path.c_str());
        rmdir(dir.c_str());
        GameUITest::TearDown();
    }

    // The file's objects that are left and the file itself. The location's objects went with its
    // root: what is left are its assets, and the file's scripts go after the assets made from them.
    void Unload()
    {
        PersistentManager* pm = GetSerializedFilePersistentManager();
        if (!pm)
            return;
        std::set<int> loaded;
        pm->GetLoadedInstanceIDsAtPath(path, loaded);
        for (bool scriptsNow : {false, true})
            for (int id : loaded)
                if (::Object* object = ::Object::IDToPointer(id); object && object->Is<ZamoScript>() == scriptsNow)
                    DestroySingleObject(object);
        pm->UnloadStream(path);
    }

    // A small texture of its own pixels, kept for the writer.
    Ref<Texture2D> Pattern(int seed)
    {
        const Ref<Texture2D> texture = Texture2D::New(4, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(x, y, Color(float(x) / 4, float(y) / 2, float(seed % 5) / 5, 1));
        texture->Apply();
        texture->set_name(String("Pattern " + std::to_string(seed)));
        textures.push_back(texture);
        return texture;
    }

    // A script asset of the location, kept for the writer.
    template <class T>
    Ref<T> Asset(const Ref<T>& asset, const char* name)
    {
        asset->set_name(String(name));
        assets.push_back(asset);
        return asset;
    }

    // An inactive location under one root, with an inactive holder of the prefabs it refers to.
    Ref<GameObject> Build()
    {
        const Ref<GameObject> root = GameObject::New(String("Stored location"));
        root->SetActive(false);
        const Ref<Transform> r = root->get_transform();
        const Ref<GameObject> prefabs = GameObject::New(String("Prefabs"));
        prefabs->get_transform()->SetParent(r, false);
        prefabs->SetActive(false);
        const Ref<Transform> p = prefabs->get_transform();

        const Ref<NebulaDescriptor> nebula = D::Nebula(Color(0, 1, 0, 1));
        nebula->get_transform()->SetParent(r, false);
        nebula->layerPrefab = D::MeshObject("Layer", 1, UIMaterial(), p);
        NebulaDescriptor::Data& n = *nebula->data;
        n.palette.gradient = D::Gradient({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{1, 0}, {0.5f, 1}});
        n.fogAlpha = 0.5f;
        n.dustColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
        n.mistColor = Color(0.5f, 0.6f, 0.7f, 0.9f);
        n.mistAlpha = 0.4f;
        n.backgroundColor = Color(0.2f, 0, 0, 1);
        n.fogStartDistance = 120;
        for (int i = 0; i < 2; ++i)
        {
            NebulaDescriptor::Entry e;
            e.texture = Pattern(i);
            if (i == 1)
                e.palette.texture = Pattern(7);
            e.value1 = 0.25f + float(i);
            e.value2 = 0.5f;
            e.speed = 2 + float(i);
            e.value3 = 0.75f;
            e.vector = Vector4(1, 2, 3, float(i));
            e.rotation = Vector3(10, 20 * float(i), 30);
            Append(n.entries, e);
        }

        const Ref<GameObject> field = GameObject::New(String("Star field"));
        field->get_transform()->SetParent(r, false);
        const Ref<StarDescriptor> stars = field->AddComponent<StarDescriptor>();
        stars->starPrefab = D::MeshObject("Stars 5000", 1, UIMaterial(), p);
        stars->primary = StarDescriptor::Entry{Pattern(3), Color(1, 0.5f, 0.5f, 1), 12000, 0.25f, 20};
        stars->secondary = StarDescriptor::Entry{nullptr, Color(1, 1, 1, 1), 5000, 0.5f, -10};

        D::Planet planet = D::BuildPlanet(UIMaterial());
        planet.descriptor->get_transform()->SetParent(r, false);
        planet.atmosphere->baseAlpha = 0.2f;
        planet.atmosphere->intensity = 2;
        planet.atmosphere->forwardScatter = 0.4f;
        planet.atmosphere->falloff = 3;
        planet.atmosphere->planetRadius = 8;
        planet.atmosphere->atmosphereHeight = 0.6f;
        PlanetDescriptor::Data& d = planet.descriptor->data;
        d.Surface1 = Pattern(10);
        d.Surface2 = Pattern(11);
        d.Surface3 = Pattern(12);
        d.Cloud1 = Pattern(13);
        d.Cloud2 = Pattern(14);
        d.Tech = Pattern(15);
        d.TechScale = 4;
        d.WaterHeight = 0.5f;
        d.TechHeight = 0.5f;
        d.AtmosphereHeight = 3;
        d.CloudSpeed = 1.5f;
        d.CloudDensity = 0.6f;
        d.CloudFactor = 0.8f;
        d.RotationSpeed = 0.4f;
        d.Surface1Offset = Vector2(0.1f, 0.2f);
        d.Surface2Offset = Vector2(0.3f, 0.4f);
        d.Surface3Offset = Vector2(0.5f, 0.6f);
        d.SurfaceScale = Vector3(2, 3, 4);
        d.Palette.gradient = D::Gradient({{Color(0.2f, 0.4f, 0.6f, 1), 0}, {Color(1, 1, 0, 1), 1}}, {{1, 0}, {1, 1}});
        d.Color1 = Color(0.1f, 0, 0, 1);
        d.TechColor = Color(0, 0.1f, 0, 1);
        d.Value1 = 0.7f;
        d.Color2 = Color(0, 0, 0.2f, 1);
        d.Color3 = Color(0.3f, 0, 0, 1);
        d.Color4 = Color(0, 0.4f, 0, 1);
        d.Value2 = 0.9f;
        d.Color5 = Color(0, 0, 0.5f, 1);
        d.HueColor = Color(1, 0, 0, 1);
        d.AtmosphereColumnGradient = D::Constant(Color(0.5f, 0.5f, 0.5f, 1));
        d.CloudColor = Color(0.9f, 0.9f, 1, 1);
        d.AtmosphereRowGradient = D::Gradient({{Color(0, 0, 0, 1), 0}, {Color(1, 1, 1, 1), 1}}, {{0, 0}, {1, 1}});
        d.AtmosphereTintGradient = D::Constant(Color(0.8f, 0.6f, 0.4f, 1));
        d.Asteroids = AsteroidDescriptor{0.5f, Pattern(16), Pattern(17), Vector2(0.3f, 0.7f), Vector4(0.1f, 0.2f, 0.3f, 0.4f),
                                         D::MeshObject("Belt", 4, UIMaterial(), p)};
        d.Rings = RingDescriptor{Pattern(18), 0.25f, 0.75f, D::MeshObject("Ring", 12, UIMaterial(), p)};

        const Ref<GameObject> giantObject = GameObject::New(String("Giant"));
        giantObject->get_transform()->SetParent(r, false);
        giantObject->get_transform()->set_localPosition(Vector3(40, 0, 0));
        const Ref<GasGiantDescriptor> giant = giantObject->AddComponent<GasGiantDescriptor>();
        giant->shader = UIMaterial()->get_shader();
        const Ref<GameObject> model = GameObject::New(String("Model"));
        model->get_transform()->SetParent(giantObject->get_transform(), false);
        for (const char* name : PlanetDescriptor::kMeshNames)
            D::MeshObject(name, 2, UIMaterial(), model->get_transform());
        giant->model = model->get_transform();
        GasGiantDescriptor::Data& g = giant->data;
        g.Surface = Pattern(20);
        g.Palette.texture = Pattern(21);
        g.Speed = 0.5f;
        g.Turbulence = 0.25f;
        g.OffsetY = 0.4f;
        g.Color5 = Color(0.5f, 0.5f, 0.5f, 1);
        g.HueColor = Color(1, 0, 0, 1);
        g.BandColor = Color(0, 0.5f, 0, 1);
        g.Rings = RingDescriptor{Pattern(22), 0.5f, 0.125f, D::MeshObject("Giant ring", 12, UIMaterial(), p)};

        // The flotsam field: an asteroid layer over the two-cell fixture and a mist layer with a
        // prefab that has no renderer; the configurations and their noise are assets of the file.
        const Ref<GameObject> flotsamObject = GameObject::New(String("Flotsam"));
        flotsamObject->get_transform()->SetParent(r, false);
        const Ref<FlotsamDescriptor> flotsam = flotsamObject->AddComponent<FlotsamDescriptor>();
        const Ref<CachedNoise3D> cells = Asset(ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>(), "Two cells");
        cells->sizeX = 2;
        cells->sizeY = 1;
        cells->sizeZ = 1;
        cells->values = ArrayOf<float>({0.35f, 1.0f});
        const Ref<FlotsamAsteroidConfigAsset> rocks =
            Asset(ReravUveruv::ScriptableObject::CreateInstance<FlotsamAsteroidConfigAsset>(), "Rocks");
        rocks->prefabs = ArrayOf<Ref<GameObject>>({D::MeshObject("Debris", 1, UIMaterial(), p)});
        rocks->noise = cells;
        rocks->cellSize = 10;
        rocks->scaleRange = Vector2(1, 2);
        rocks->densityMultiplier = 3;
        rocks->densityThreshold = 0.35f;
        rocks->drawOnLowEndHardware = false;
        const Ref<CachedNoise3D> cloud = Asset(ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>(), "Cloud");
        cloud->sizeX = 2;
        cloud->sizeY = 2;
        cloud->sizeZ = 2;
        cloud->noiseScale = 0.1f;
        cloud->values = ArrayOf<float>({0.5f, 0.9f, 0.1f, 0.7f, 0.6f, 0.2f, 1.0f, 0.8f});
        const Ref<FlotsamMistConfigAsset> mist = Asset(ReravUveruv::ScriptableObject::CreateInstance<FlotsamMistConfigAsset>(), "Mist");
        const Ref<GameObject> bare = GameObject::New(String("No renderer"));
        bare->get_transform()->SetParent(p, false);
        mist->prefabs = ArrayOf<Ref<GameObject>>({D::MeshObject("Mist A", 1, UIMaterial(), p), bare, D::MeshObject("Mist B", 2, UIMaterial(), p)});
        mist->noise = cloud;
        mist->cellSize = 25;
        mist->scaleRange = Vector2(2, 6);
        mist->densityMultiplier = 2;
        mist->densityThreshold = 0.3f;
        flotsam->layers = ArrayOf<FlotsamLayer>({FlotsamLayer{rocks, nullptr, nullptr, 0}, FlotsamLayer{mist, nullptr, nullptr, 10}});
        roots.push_back(root);
        return root;
    }

    // Every object of the location with the meshes, materials, shaders and textures its objects
    // refer to; the root goes first, at the returned path ID.
    int64_t Write(const Ref<GameObject>& root)
    {
        std::vector<::Object*> objects;
        CollectHierarchy(*static_cast<Korvo::GameObject*>(Native(root.Get())), objects);
        std::set<::Object*> seen(objects.begin(), objects.end());
        auto add = [&](const ReravUveruv::Object* object) {
            if (::Object* native = Native(object); native && seen.insert(native).second)
                objects.push_back(native);
        };
        for (const Ref<ReravUveruv::Object>& asset : assets)
            add(asset.Get());
        std::vector<Ref<Transform>> open = {root->get_transform()};
        while (!open.empty())
        {
            const Ref<Transform> t = open.back();
            open.pop_back();
            for (int32_t i = 0; i < t->get_childCount(); ++i)
                open.push_back(t->GetChild(i));
            if (const auto filter = t->GetComponent<ReravUveruv::MeshFilter>())
                add(filter->get_sharedMesh().Get());
            if (const auto renderer = t->GetComponent<ReravUveruv::Renderer>(); renderer && renderer->get_sharedMaterial())
            {
                add(renderer->get_sharedMaterial().Get());
                add(renderer->get_sharedMaterial()->get_shader().Get());
            }
        }
        for (const Ref<Texture2D>& texture : textures)
            add(texture.Get());
        // The configuration assets were made by type: they get their class's script asset here.
        AttachScriptAssets(objects, scripts);
        SerializedFileWriter writer;
        int64_t pathID = 1;
        std::map<int, int> scriptTypes;
        EXPECT_TRUE(AddSceneScripts(writer, objects, pathID, scriptTypes));
        const int64_t rootPath = pathID;
        AddSceneObjects(writer, objects, pathID, scriptTypes);
        EXPECT_TRUE(writer.WriteToFile(path));
        return rootPath;
    }

    Ref<GameObject> Load(int64_t rootPath)
    {
        EXPECT_EQ(GetPersistentManager().LoadFileCompletely(path), 0);
        ::Object* native = ::Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, rootPath));
        if (!native)
            return nullptr;
        // Read from an asset file the location is a prefab: the scene gets an instance of it.
        const Ref<GameObject> prefab(static_cast<GameObject*>(Scripting::ScriptingWrapperFor(native)));
        roots.push_back(prefab);
        const Ref<GameObject> root = ReravUveruv::Object::Instantiate<GameObject>(prefab);
        root->set_name(prefab->get_name());
        roots.push_back(root);
        return root;
    }

    struct Applied
    {
        std::vector<std::string> writes;
        std::string hierarchy;
        std::vector<std::vector<uint8_t>> generated;
    };
    // Wakes the location, lets every descriptor apply its stored parameters at start and puts it
    // to sleep again.
    Applied Apply(const Ref<GameObject>& root)
    {
        Applied applied;
        Korvo::Material::SetWriteLog(&applied.writes);
        root->SetActive(true);
        RunFrames(3);
        Korvo::Material::SetWriteLog(nullptr);
        Dump(root->get_transform(), "", applied.hierarchy);
        const Ref<Transform> r = root->get_transform();
        const Ref<PlanetDescriptor> planet = r->Find(String("Planet"))->GetComponent<PlanetDescriptor>();
        for (const Ref<ReravUveruv::Object>& made : planet->generated)
            if (auto* texture = dynamic_cast<Texture2D*>(made.Get()))
                applied.generated.push_back(Pixels(Ref<Texture2D>(texture)));
        applied.generated.push_back(Pixels(r->Find(String("Planet/Atmosphere"))->GetComponent<Atmosphere>()->lut));
        root->SetActive(false);
        return applied;
    }

    std::string dir, path;
    bool hadManager = false;
    Ref<SunLight> sun;
    std::vector<Ref<GameObject>> roots;
    std::vector<Ref<ReravUveruv::Object>> assets;
    std::vector<Ref<Texture2D>> textures;
    std::vector<ZamoScript*> scripts;
};

TEST_F(StoredLocationTest, AReadLocationAppliesExactlyWhatTheCodeBuiltOneApplies)
{
    const Ref<GameObject> built = Build();
    const int64_t rootPath = Write(built);
    const Ref<GameObject> read = Load(rootPath);
    ASSERT_TRUE(read);
    ASSERT_NE(read, built);

    // The records themselves came back (and through the instance copy).
    const Ref<Transform> r = read->get_transform();
    const Ref<NebulaDescriptor> nebula = r->Find(String("Nebula"))->GetComponent<NebulaDescriptor>();
    ASSERT_TRUE(nebula && nebula->data && nebula->data->entries);
    EXPECT_EQ(nebula->data->entries->GetLength(), 2u);
    EXPECT_EQ(nebula->data->fogStartDistance, 120);
    EXPECT_TRUE(nebula->data->palette.gradient);
    const Ref<PlanetDescriptor> planet = r->Find(String("Planet"))->GetComponent<PlanetDescriptor>();
    EXPECT_EQ(planet->data.SurfaceScale, Vector3(2, 3, 4));
    EXPECT_EQ(planet->data.Asteroids.shading, Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(planet->data.Rings.beltPrefab);
    const Ref<FlotsamDescriptor> flotsam = r->Find(String("Flotsam"))->GetComponent<FlotsamDescriptor>();
    ASSERT_TRUE(flotsam && flotsam->layers);
    ASSERT_EQ(flotsam->layers->GetLength(), 2u);
    const Ref<FlotsamConfigAsset> builtRocks = (*built->get_transform()->Find(String("Flotsam"))->GetComponent<FlotsamDescriptor>()->layers)[0].config;
    auto* rocks = dynamic_cast<FlotsamAsteroidConfigAsset*>((*flotsam->layers)[0].config.Get());
    auto* mist = dynamic_cast<FlotsamMistConfigAsset*>((*flotsam->layers)[1].config.Get());
    ASSERT_TRUE(rocks && mist);
    EXPECT_NE(rocks, builtRocks.Get()) << "the read location refers to the file's asset";
    EXPECT_EQ(std::string(rocks->get_name().ToUTF8()), "Rocks");
    EXPECT_EQ(rocks->cellSize, 10);
    EXPECT_EQ(rocks->scaleRange, Vector2(1, 2));
    EXPECT_EQ(rocks->densityMultiplier, 3);
    EXPECT_EQ(rocks->densityThreshold, 0.35f);
    EXPECT_FALSE(rocks->drawOnLowEndHardware);
    ASSERT_TRUE(rocks->prefabs && rocks->prefabs->GetLength() == 1 && (*rocks->prefabs)[0]);
    EXPECT_EQ(std::string((*rocks->prefabs)[0]->get_name().ToUTF8()), "Debris");
    ASSERT_TRUE(rocks->noise && rocks->noise->values);
    EXPECT_EQ(rocks->noise->sizeX, 2);
    EXPECT_EQ(rocks->noise->values->GetLength(), 2u);
    EXPECT_EQ((*rocks->noise->values)[1], 1.0f);
    EXPECT_EQ((*flotsam->layers)[1].seed, 10);
    ASSERT_TRUE(mist->prefabs && mist->prefabs->GetLength() == 3);
    EXPECT_EQ(std::string((*mist->prefabs)[1]->get_name().ToUTF8()), "No renderer");
    EXPECT_EQ(mist->noise->noiseScale, 0.1f);

    const Applied fromCode = Apply(built);
    const Applied fromFile = Apply(read);
    EXPECT_GT(fromCode.writes.size(), 60u) << "every descriptor wrote its materials";
    EXPECT_EQ(fromFile.writes, fromCode.writes);
    EXPECT_EQ(fromFile.hierarchy, fromCode.hierarchy);
    EXPECT_EQ(fromFile.generated, fromCode.generated);
    EXPECT_NE(fromCode.hierarchy.find("AsteroidBelt"), std::string::npos) << fromCode.hierarchy;
    EXPECT_NE(fromCode.hierarchy.find("Debris(Clone) L19"), std::string::npos) << fromCode.hierarchy;
    EXPECT_NE(fromCode.hierarchy.find("Mist B(Clone) L18"), std::string::npos) << fromCode.hierarchy;
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Error)
            ADD_FAILURE() << "logged: " << entry.message;
}

// Stored values no author would make (a star count beyond the cap, a fog alpha and heights that are
// not numbers, a negative cell size, an inverted scale range) and a file cut short: the read
// location opens and applies bounded, finite values.
TEST_F(StoredLocationTest, BadStoredValuesOpenBoundedAndACutFileDoesNotCrash)
{
    const Ref<GameObject> built = Build();
    const Ref<Transform> b = built->get_transform();
    b->Find(String("Star field"))->GetComponent<StarDescriptor>()->primary.count = INT32_MAX;
    b->Find(String("Nebula"))->GetComponent<NebulaDescriptor>()->data->fogAlpha = NAN;
    PlanetDescriptor::Data& d = b->Find(String("Planet"))->GetComponent<PlanetDescriptor>()->data;
    d.AtmosphereHeight = NAN;
    d.CloudSpeed = INFINITY;
    const Ref<ScriptRuntime::Array<FlotsamLayer>> layers = b->Find(String("Flotsam"))->GetComponent<FlotsamDescriptor>()->layers;
    (*layers)[0].config->cellSize = NAN;
    (*layers)[1].config->cellSize = -25;
    (*layers)[1].config->scaleRange = Vector2(6, -2);
    const int64_t rootPath = Write(built);
    ReravUveruv::Object::DestroyImmediate(built, true);
    const Ref<GameObject> read = Load(rootPath);
    ASSERT_TRUE(read);
    const Ref<Transform> r = read->get_transform();
    EXPECT_EQ(r->Find(String("Star field"))->GetComponent<StarDescriptor>()->primary.count, INT32_MAX) << "stored as written";

    const Applied applied = Apply(read);
    for (const std::string& write : applied.writes)
        EXPECT_EQ(write.find("nan"), std::string::npos) << write;
    const Ref<Transform> stars = r->Find(String("Star field"));
    ASSERT_GE(stars->get_childCount(), 1);
    EXPECT_EQ(stars->GetChild(0)->get_childCount(), StarDescriptor::CopyCount(StarDescriptor::kMaxCount)) << "the count is capped";
    // The rocks' cell size is not a number: that layer is skipped; the mist places finite objects.
    const Ref<Transform> flotsam = r->Find(String("Flotsam"));
    ASSERT_EQ(flotsam->get_childCount(), 1);
    const Ref<Transform> mist = flotsam->GetChild(0);
    EXPECT_GT(mist->get_childCount(), 0);
    for (int32_t i = 0; i < mist->get_childCount(); ++i)
    {
        const Ref<Transform> placed = mist->GetChild(i);
        EXPECT_EQ(placed->get_gameObject()->get_layer(), FlotsamMistConfigAsset::kLayer);
        const Vector3 p = placed->get_localPosition(), s = placed->get_localScale();
        for (float v : {p.x, p.y, p.z, s.x, s.y, s.z})
            EXPECT_TRUE(std::isfinite(v)) << applied.hierarchy;
    }
    UILibraryTests::RecordingLogHandler::Entries().clear();

    // The same file cut in half: the reader's own rules decide what opens; nothing crashes and what
    // opens applies.
    ReravUveruv::Object::DestroyImmediate(read, true);
    Unload();
    std::string bytes = korvotest::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 64u);
    bytes.resize(bytes.size() / 2);
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    GetPersistentManager().LoadFileCompletely(path);
    if (::Object* native = ::Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndFileID(path, rootPath)))
    {
        const Ref<GameObject> cut(static_cast<GameObject*>(Scripting::ScriptingWrapperFor(native)));
        roots.push_back(cut);
        cut->SetActive(true);
        RunFrames(2);
    }
    UILibraryTests::RecordingLogHandler::Entries().clear();
}
}
}
