#pragma once
// The background of a location: the nebula (a six-sided skybox, or layered copies of a nebula
// prefab and dust prefabs), the global mist colour, the space camera's fog and background, and the
// star fields built from copies of a 5000-star prefab. Each applies its stored parameters; re-applying
// replaces what the previous application made.

#include "game/features/map/Procedural.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
class AssetBundleReference;

// The shader property names the space dressing writes (content). The speed property is shared with
// the gas giants.
struct SpaceShaderProps
{
    static constexpr char kMist[] = "_MistColor";
    static constexpr char kLayerTexture[] = "_MainTex";
    static constexpr char kValue1[] = "_Value1";
    static constexpr char kValue2[] = "_Value2";
    static constexpr char kValue3[] = "_Value3";
    static constexpr char kSpeed[] = "_Speed";
    static constexpr char kNebulaPalette[] = "_NebulaPalette";
    static constexpr char kPalette[] = "_Palette";
    static constexpr char kVector[] = "_Vector";
    static constexpr char kDustColor[] = "_DustColor";
    static constexpr char kStarColor[] = "_Color";
    static constexpr char kStarFraction[] = "_Fraction";
    static constexpr char kStarSymmetry[] = "_Symmetry";
    static constexpr char kStarTexture[] = "_MainTex";
    // The six skybox faces in the order of the descriptor's textures.
    static constexpr const char* kSkyboxFaces[6] = {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"};
};

class NebulaDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(NebulaDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kLayer = 16;
    static constexpr char kSkyboxShader[] = "Space/Skybox Six Faces";
    static constexpr char kDustPrefabPath[] = "Space/NebulaDust";
    static constexpr char kDustNamePrefix[] = "Dust ";

    // One procedural nebula layer.
    struct Entry
    {
        ScriptRuntime::Ref<ReravUveruv::Texture> texture; // three channels of height data
        TextureOrGrad palette;
        float value1 = 0;
        float value2 = 0;
        float speed = 0;
        float value3 = 0;
        ReravUveruv::Vector4 vector;
        ReravUveruv::Vector3 rotation; // euler angles
    };
    struct DustEntry
    {
        ScriptRuntime::Ref<ReravUveruv::Texture> texture;
        float value1 = 0;
        float value2 = 0;
        ReravUveruv::Vector4 vector;
        ReravUveruv::Vector3 rotation;
        float value3 = 1.0f;
    };
    // Held by reference: a descriptor without data builds nothing.
    class Data final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Data, ScriptingObject)
    public:
        TextureOrGrad palette;
        ReravUveruv::Color nebulaColor = ReravUveruv::Color(0, 0, 0, 0); // the location's reference colour
        float fogAlpha = 0;                                                // 0..1
        ReravUveruv::Color dustColor = ReravUveruv::Color(0, 0, 0, 0);
        ReravUveruv::Color mistColor = ReravUveruv::Color(0, 0, 0, 0);
        float mistAlpha = 0.28f;
        ReravUveruv::Color backgroundColor = ReravUveruv::Color(0, 0, 0, 1);
        float fogStartDistance = 80; // 60..300
        // A missing array stops the procedural build.
        ScriptRuntime::Ref<ScriptRuntime::Array<Entry>> entries = ScriptRuntime::NewArray<Entry>(0);
        ScriptRuntime::Ref<ScriptRuntime::Array<DustEntry>> dustEntries = ScriptRuntime::NewArray<DustEntry>(0);
    };

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Texture>>> skyboxTextures;
    ScriptRuntime::Ref<ReravUveruv::GameObject> layerPrefab;
    ScriptRuntime::Ref<Data> data = ScriptRuntime::New<Data>();
    // The materials and textures made by the last application.
    std::vector<ScriptRuntime::Ref<ReravUveruv::Object>> generated;

    // The most recently woken descriptor that still exists.
    static ScriptRuntime::Ref<NebulaDescriptor> get_instance();
    // The reference colour and fog alpha of the current nebula; black and 0 without one.
    static ReravUveruv::Color CurrentColor();
    static float CurrentFogAlpha();

    void Awake();
    void Start();
    void OnDestroy();
    void Apply();
    void ClearGeneratedData();
    ScriptRuntime::IEnumeratorRef SetCameraToSkybox();
    ScriptRuntime::IEnumeratorRef SetFog();

    // lerp(0, the fog density range's maximum, fog alpha); fog alpha is kept within 0..1.
    static float FogDensity(float fogAlpha);

private:
    void DestroyChildren();
    ScriptRuntime::Ref<ReravUveruv::Material> CopyMaterial(const ScriptRuntime::Ref<ReravUveruv::GameObject>& layer);
    ScriptRuntime::Ref<ReravUveruv::Texture2D> Palette(const TextureOrGrad& palette);
};

class StarDescriptor final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(StarDescriptor, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kLayer = 15;
    static constexpr int32_t kStarsPerCopy = 5000;
    static constexpr int32_t kMaxCount = 25000;
    static constexpr char kRootName[] = "Stars";

    struct Entry
    {
        ScriptRuntime::Ref<ReravUveruv::Texture> texture;
        ReravUveruv::Color starColor = ReravUveruv::Color(1, 1, 1, 1);
        int32_t count = 5000; // 0..25000
        float symmetry = 0;   // 0..1
        float tilt = 0;       // -30..30 degrees
    };

    Entry primary;
    Entry secondary = Entry{nullptr, ReravUveruv::Color(1, 1, 1, 1), 0, 0, 0}; // none: no stars
    ScriptRuntime::Ref<ReravUveruv::GameObject> starPrefab;
    std::vector<ScriptRuntime::Ref<ReravUveruv::Material>> generated;

    // The set instance, else the first descriptor in the loaded scenes.
    static ScriptRuntime::Ref<StarDescriptor> get_instance();

    void Awake();
    void Start();
    void OnDestroy();
    void Apply();
    void CreateEntry(const Entry& entry);
    void Cleanup();

    // The fraction of the stars copy i of a count draws (count kept within 0..kMaxCount): 1 for
    // every copy but the last, the remainder for the last; the number of copies.
    static int32_t CopyCount(int32_t count);
    static float CopyFraction(int32_t count, int32_t copy);
};

// Authoring data of the star fields (the running system never reads it): the star textures to
// choose from and the distribution of star counts, sampled with EvalAnimCurve.
class StarGenerator final : public GeneratorBase
{
    KORVO_SCRIPT_CLASS(StarGenerator, GeneratorBase)
public:
    StarGenerator();
    ~StarGenerator() override;

    std::vector<ScriptRuntime::Ref<AssetBundleReference>> Textures;
    // The straight line from 10000 at time 0 to 22000 at time 1.
    ScriptRuntime::Ref<ReravUveruv::AnimationCurve> starCountCurve;
};

void RegisterNebulaClasses(ScriptRuntime::ImageBuilder& image);
}
