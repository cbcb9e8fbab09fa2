// Stored particle data of any content, by the first byte modulo 6: 0 reads a MinMaxCurve and a
// MinMaxGradient through the tolerant reader and evaluates them at random times and random picks;
// 1 reads a ParticleSystem block through the tolerant reader, checks it and plays 10 frames of
// updates through its modules; 2 reads a ParticleSystemRenderer block (streamed in either byte
// order or tolerant), checks its clamps, gives its system up to 300 particles of any values and
// draws them once for a camera against the recording device, whose dynamic buffer grants at most
// 64 KB a chunk; 3 runs arbitrary mesh arrays through the shape module's triangle table and its
// three placements; 4 reads the velocity, force, limit and inherit velocity blocks through the
// tolerant reader, checks the limit's clamps and runs each module's step, closed form and bounds
// over up to 300 particles of any values in either simulation space; 5 draws up to 300 mesh
// particles of any values with up to four arbitrary meshes (up to 256 vertices of any channels, or
// the world's meshes just past the 32768-vertex batch limit, made once; indices of any value and
// count) through the scheduler and the renderer, then runs the mesh loop straight into memory of
// any capacity with any normal and tangent mask. Each draw is a frame of the device's dynamic
// buffers. Nothing may crash, and evaluated values never come from outside the stored data's
// reach.

#include "tests/Runtime/Graphics/RendererFuzzSupport.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleTestWorld.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/StoredObjectRead.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
template <class T>
const TypeTree& TreeOf()
{
    static TypeTree* s_Tree = [] {
        T shape;
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, 0, &shape, int(sizeof(T)));
        proxy.Transfer(shape, "Base");
        return tree;
    }();
    return *s_Tree;
}

template <class T>
void ReadTolerant(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(TreeOf<T>().Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    reader.Transfer(value, "Base");
    reader.GetCachedReader().End();
}

void CurvesAndGradients(korvotest::FuzzInput& in)
{
    const uint32_t curveBytes = in.Take<uint16_t>();
    MinMaxCurve curve;
    ReadTolerant(curve, korvotest::StoredBytes(in.Split(curveBytes)));
    const uint32_t gradientBytes = in.Take<uint16_t>();
    MinMaxGradient gradient;
    ReadTolerant(gradient, korvotest::StoredBytes(in.Split(gradientBytes)));
    OptimizedMinMaxGradient optimized;
    gradient.InitializeOptimized(optimized);
    (void)curve.FindMinMax();
    (void)curve.FindMinMaxIntegrated();
    (void)curve.FindMinMaxDoubleIntegrated();
    (void)CurvesSupportProcedural(curve.GetCurves(), curve.GetState());
    for (int i = 0; i < 16; ++i)
    {
        const float t = in.Take<float>();
        const uint32_t seed = in.Take<uint32_t>();
        (void)Evaluate(curve, t, GenerateRandom(seed, 0x1234u));
        (void)Evaluate(gradient, t, GenerateRandomByte(seed, 0x5678u));
        switch (gradient.GetEvalMode())
        {
            case kGEMGradient: (void)Evaluate<kGEMGradient>(gradient, optimized, t, uint8_t(seed)); break;
            case kGEMGradientMinMax: (void)Evaluate<kGEMGradientMinMax>(gradient, optimized, t, uint8_t(seed)); break;
            default: break;
        }
    }
    MinMaxPolyCurves poly;
    BuildCurves(poly, curve.GetCurves(), curve.scalar, curve.minMaxState);
    poly.Integrate();
    (void)poly.FindMinMaxIntegrated();
}

class SmallChunkVBO : public GenericDynamicVBO
{
public:
    explicit SmallChunkVBO(GfxDevice& device) : GenericDynamicVBO(device, kGfxBufferModeDynamic, 0, 0) {}

protected:
    void* AllocateVB(uint32_t bytes, const DynamicVBOChunkHandle& handle) override
    {
        return bytes > 65536 ? nullptr : GenericDynamicVBO::AllocateVB(bytes, handle);
    }
};

class FuzzDevice : public RecordingGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new SmallChunkVBO(*this); }
};

void RegisterParticleClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

// The mesh's positions and, by the flag bits, its normals (1), tangents (2) and colours (4).
void SetMeshChannels(Mesh& mesh, int flags, const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                     const std::vector<Vector4f>& tangents, const std::vector<ColorRGBA32>& colors)
{
    const size_t n = positions.size();
    mesh.SetVertices(positions.data(), n);
    if (flags & 1)
        mesh.SetNormals(normals.data(), n);
    if (flags & 2)
        mesh.SetTangents(tangents.data(), n);
    if (flags & 4)
        mesh.SetColors(colors.data(), n);
}

// The renderer world (real meshes and renderers, so stored mesh references resolve to real ones or
// to none) with the particle classes.
struct World
{
    World()
    {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterParticleClasses);
        FuzzDevice* device = new FuzzDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        InitializeParticleSystemModule();
        loop = new HeadlessFrameLoop();
        SetIsWorldPlaying(true);
        for (int channels = 0; channels < 8; ++channels)
            padded[channels] = PaddedMesh(channels);
    }
    // A mesh just past the batch limit, positions only or with normals (1), tangents (2) and
    // colours (4): made once, as each costs tens of milliseconds to make; an input gives it only
    // its indices.
    static Mesh* PaddedMesh(int channels)
    {
        const uint32_t n = ParticleMeshBatches::kMaxBatchVertices + 3;
        Mesh* mesh = ProduceObject<Mesh>();
        const std::vector<Vector3f> positions(n, Vector3f(0, 0, 0)), normals(n, Vector3f(0, 0, 1));
        const std::vector<Vector4f> tangents(n, Vector4f(1, 0, 0, 1));
        const std::vector<ColorRGBA32> colors(n, ColorRGBA32(255, 255, 255, 255));
        SetMeshChannels(*mesh, channels, positions, normals, tangents, colors);
        return mesh;
    }
    HeadlessFrameLoop* loop;
    Mesh* padded[8] = {};
};

World& TheWorld()
{
    static World s_World;
    return s_World;
}

// An idle system on a new game object: made while the world is not playing, so it does not start.
ParticleSystem* IdleSystem(const char* name, Korvo::GameObject*& go)
{
    go = CreateGameObject(name, "Transform", nullptr);
    SetIsWorldPlaying(false);
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic()));
    SetIsWorldPlaying(true);
    return system;
}

void SystemBlock(korvotest::FuzzInput& in)
{
    World& s_World = TheWorld();
    Korvo::GameObject* go = nullptr;
    ParticleSystem* system = IdleSystem("Fuzzed", go);
    const uint8_t emit = in.Take<uint8_t>();
    korvotest::ReadStoredObject(*system, korvotest::StoredBytes(in), false, true, 0);
    system->GetReadOnlyState().CheckConsistency();
    const ParticleSystemReadOnlyState& ro = system->GetReadOnlyState();
    if (!(ro.lengthInSec >= 0.1f && ro.lengthInSec <= 100000.0f) || !(ro.speed >= 0.0f) ||
        !(ro.startDelay.scalar >= 0.0f))
        abort();
    // The look modules' clamps hold after the read.
    const UVModule& uv = system->GetUVModule();
    const int tilesX = uv.GetTilesX(), tilesY = uv.GetTilesY();
    if (tilesX < 1 || tilesY < 1 || !(uv.GetCycles() >= 1.0f) || uv.GetRowIndex() < 0 || uv.GetRowIndex() >= tilesY ||
        !(system->GetRotationBySpeedModule().GetRange().y > system->GetRotationBySpeedModule().GetRange().x) ||
        system->GetColorBySpeedModule().GetRange().x > system->GetColorBySpeedModule().GetRange().y - 0.001f)
        abort();
    // The collision clamps hold after the read.
    CollisionModule& collision = system->GetCollisionModule();
    if (!(collision.GetBounce().scalar >= 0.0f && collision.GetBounce().scalar <= 2.0f) ||
        !(collision.GetDampen().scalar >= 0.0f && collision.GetDampen().scalar <= 1.0f) ||
        !(collision.GetEnergyLossOnCollision().scalar >= 0.0f) || !(collision.GetRadiusScale() >= 0.01f))
        abort();
    // Sub-emitters and collision: an enabled sub-emitter module gets a child in every slot, the
    // child names the parent back (a cycle); planes collide with a floor, world collisions with
    // fake 3D and 2D physics whatever the stored mode.
    Korvo::GameObject* childObject = nullptr;
    Korvo::GameObject* floor = CreateGameObject("Floor", "Transform", nullptr);
    particletest::FakeRaycast raycast;
    particletest::FakePhysics2D physics2D;
    particletest::ScopedRaycast scoped3D(&raycast);
    particletest::ScopedPhysics2D scoped2D(&physics2D);
    collision.SetPlane(0, PPtr<Transform>(static_cast<Transform*>(floor->QueryComponentTransform())));
    if (system->GetSubModule().GetEnabled())
    {
        ParticleSystem* child = IdleSystem("Child", childObject);
        child->GetEmissionModule().GetEmissionData() = system->GetEmissionModule().GetEmissionData();
        for (int slot = 0; slot < SubModule::kMaxSubEmitters; ++slot)
            system->GetSubModule().SetSubEmitter(slot, PPtr<ParticleSystem>(child));
        child->GetSubModule().SetEnabled(true);
        child->GetSubModule().SetSubEmitter(4, PPtr<ParticleSystem>(system));
        if (system->CalculateSubEmitterMaximumLifeTime(1.0f, 0) < 0.0f)
            abort();
    }
    system->AwakeFromLoad(kActivateAwakeFromLoad);
    system->Play();
    system->Emit(emit);
    s_World.loop->Frames(10);
    system->Simulate(0.1f, false); // the synchronous path: direct emission into the child's staging store
    // The render-time colour, size and sheet passes over what the frames left.
    {
        ParticleSystem::SyncJobs(true);
        const ParticleSystemParticles& p = system->GetParticles();
        ParticleSystemParticlesTempData temp(uint32_t(p.array_size()), true);
        ParticleSystem::UpdateModulesNonIncremental(system->GetNonIncrementalModules(), p, temp, 0, p.array_size());
    }
    DestroyObjectHighLevel(go, true);
    if (childObject != nullptr)
        DestroyObjectHighLevel(childObject, true);
    DestroyObjectHighLevel(floor, true);
}
void RendererBlock(korvotest::FuzzInput& in)
{
    TheWorld();
    Korvo::GameObject* go = nullptr;
    ParticleSystem* system = IdleSystem("Drawn", go);
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        go->QueryComponentExactTypeImplementation(ParticleSystemRenderer::GetClassIDStatic()));
    if (renderer == nullptr)
        abort();

    const uint8_t flags = in.Take<uint8_t>();
    const size_t count = in.Take<uint16_t>() % 301;
    ParticleSystemParticles& p = system->GetParticles();
    if (flags & 4)
        system->SetUses3DRotation();
    p.array_resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        p.position[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.velocity[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        for (int axis = 0; axis < 3; ++axis)
            if (p.rotation[axis].size() > i)
                p.rotation[axis][i] = in.Take<float>();
        p.size[i] = in.Take<float>();
        p.color[i] = ColorRGBA32(in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>());
        p.randomSeed[i] = uint32_t(i);
        p.agePercent[i] = in.Take<float>();
        p.invStartLifetime[i] = 1.0f;
    }
    const uint32_t blockBytes = in.Take<uint16_t>();
    const dynamic_array<uint8_t> block = korvotest::StoredBytes(in.Split(blockBytes));
    rendererfuzz::Read(*renderer, block, flags & 3);
    renderer->CheckConsistency();
    const ParticleSystemRendererData& d = renderer->GetData();
    if (!(d.m_MinParticleSize >= 0.0f) || !(d.m_MaxParticleSize >= d.m_MinParticleSize) ||
        !(d.m_NormalDirection >= 0.0f && d.m_NormalDirection <= 1.0f))
        abort();
    renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    ParticleSystem::UpdateBounds(*system, p, system->GetState());

    Camera* camera = ProduceObject<Camera>();
    camera->SetOrthographic((flags & 8) != 0);
    Matrix4x4f projection;
    if (flags & 8)
        projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
    else
        projection.SetPerspective(60, 1, 0.3f, 1000);
    camera->SetProjectionMatrix(projection);
    GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    BaseRenderer* list[1] = {renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, *camera);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    RenderMultipleMeshEntry entry;
    entry.renderer = renderer;
    renderer->RenderMultiple(&entry, 1, channels);
    DestroySingleObject(camera);
    DestroyObjectHighLevel(go, true);
}

// Mesh emission on arbitrary arrays: up to 256 vertices (normals and colours optional), up to 1024
// indices of any value (as a list or a strip), an optional skin of any bones-per-vertex count and
// matrices of any values; the table build, then 64 draws of each placement (the input's seed picks
// the triangles, so more draws an input only repeat what other seeds reach).
void MeshTable(korvotest::FuzzInput& in)
{
    const uint8_t flags = in.Take<uint8_t>();
    const size_t vertexCount = in.Take<uint16_t>() % 257;
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount);
    std::vector<ColorRGBA32> colors(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
    {
        positions[v] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        if (flags & 1)
            normals[v] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        if (flags & 2)
            colors[v] = ColorRGBA32(in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>());
    }
    std::vector<uint16_t> indices(in.Take<uint16_t>() % 1025);
    for (uint16_t& index : indices)
        index = in.Take<uint16_t>();
    if (flags & 4)
    {
        const int triangles = std::max(0, CountTrianglesInStrip(indices.data(), int(indices.size())));
        std::vector<uint16_t> list(size_t(triangles) * 3);
        Destripify(indices.data(), int(indices.size()), list.data(), int(list.size()));
        indices.swap(list);
    }
    MeshSampleSource source;
    source.vertexCount = vertexCount;
    if (vertexCount > 0)
    {
        source.positions = StrideIterator<Vector3f>(positions.data(), sizeof(Vector3f));
        if (flags & 1)
            source.normals = StrideIterator<Vector3f>(normals.data(), sizeof(Vector3f));
        if (flags & 2)
            source.colors = StrideIterator<ColorRGBA32>(colors.data(), sizeof(ColorRGBA32));
    }
    std::vector<BoneInfluence> skin4(vertexCount);
    std::vector<BoneInfluence2> skin2(vertexCount);
    std::vector<int32_t> skin1(vertexCount);
    SkinMeshInfo* skin = nullptr;
    if (flags & 8)
    {
        const int bones = 1 + in.Take<uint8_t>() % 4;
        skin = SkinMeshInfo::Allocate(bones, 0);
        skin->boneCount = bones;
        skin->bonesPerVertex = in.Take<uint8_t>() % 6;
        skin->influenceCount = int(in.Take<uint16_t>() % 300);
        for (int b = 0; b < bones; ++b)
            for (int e = 0; e < 16; ++e)
                skin->cachedPose[b].GetPtr()[e] = in.Take<float>();
        for (size_t v = 0; v < vertexCount; ++v)
        {
            for (int k = 0; k < 4; ++k)
                skin4[v].weight[k] = in.Take<float>(), skin4[v].boneIndex[k] = in.Take<int8_t>();
            skin2[v] = {{skin4[v].weight[0], skin4[v].weight[1]}, {skin4[v].boneIndex[0], skin4[v].boneIndex[1]}};
            skin1[v] = skin4[v].boneIndex[0];
        }
        skin->influenceCount = std::min(skin->influenceCount, int(vertexCount));
        skin->compactSkin = skin->bonesPerVertex == 1   ? static_cast<const void*>(skin1.data())
                            : skin->bonesPerVertex == 2 ? static_cast<const void*>(skin2.data())
                                                        : static_cast<const void*>(skin4.data());
        source.skin = skin;
    }
    std::vector<MeshTriangleData> table(indices.size() / 3);
    float total = 0.0f;
    const size_t count = BuildMeshAreaTable(table.data(), indices.data(), table.size(), source,
                                            ColorRGBA32(255, 255, 255, 255), total);
    std::sort(table.begin(), table.begin() + std::ptrdiff_t(count), CompareMeshTriangleData);
    std::vector<float> sums(count);
    BuildCumulativeAreas(table.data(), count, sums.data());
    Rand random(in.Take<uint32_t>());
    if (count > 0)
        for (int placement = 0; placement < 3; ++placement)
            for (int draw = 0; draw < 64; ++draw)
            {
                // The bisection over the running sums picks what the walk picks.
                Rand walk = random;
                Vector3f position[2], normal[2];
                ColorRGBA32 color[2];
                GetPositionMesh(position[0], normal[0], color[0], table.data(), count, total, source,
                                placement == 0 ? 0 : 1, placement == 1, 0.5f, random, sums.data());
                GetPositionMesh(position[1], normal[1], color[1], table.data(), count, total, source,
                                placement == 0 ? 0 : 1, placement == 1, 0.5f, walk);
                if (std::memcmp(&position[0], &position[1], sizeof(Vector3f)) != 0 || color[0] != color[1])
                    abort();
            }
    SkinMeshInfo::Deallocate(skin);
}

// [SECTION] Motion modules

void MotionBlocks(korvotest::FuzzInput& in)
{
    VelocityModule velocity;
    ForceModule force;
    ClampVelocityModule clamp;
    InheritVelocityModule inherit;
    ReadTolerant(velocity, korvotest::StoredBytes(in.Split(in.Take<uint16_t>())));
    ReadTolerant(force, korvotest::StoredBytes(in.Split(in.Take<uint16_t>())));
    ReadTolerant(clamp, korvotest::StoredBytes(in.Split(in.Take<uint16_t>())));
    ReadTolerant(inherit, korvotest::StoredBytes(in.Split(in.Take<uint16_t>())));
    clamp.CheckConsistency();
    if (!(clamp.GetDampen() >= 0.0f && clamp.GetDampen() <= 1.0f) || !(clamp.GetMagnitude().scalar >= 0.0f))
        abort();

    ParticleSystemReadOnlyState ro;
    ParticleSystemState state;
    const uint8_t flags = in.Take<uint8_t>();
    ro.moveWithTransform = (flags & 1) != 0;
    for (int i = 0; i < 16; ++i)
        state.localToWorld.GetPtr()[i] = in.Take<float>();
    InvertMatrix4x4_Full(state.localToWorld.GetPtr(), state.worldToLocal.GetPtr());
    state.emitterVelocity = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
    ParticleSystemParticles p;
    if (inherit.NeedsInitialVelocity() || (flags & 2))
        p.SetUsesInitialVelocity();
    const size_t count = in.Take<uint16_t>() % 301;
    AddNewParticles(p, count, count);
    for (size_t i = 0; i < count; ++i)
    {
        p.position[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.velocity[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        if (p.usesInitialVelocity)
            p.initialVelocity[i] = p.velocity[i];
        p.agePercent[i] = in.Take<float>();
        p.invStartLifetime[i] = in.Take<float>();
        p.randomSeed[i] = in.Take<uint32_t>();
    }
    const float dt = in.Take<float>();
    inherit.StartBirthShare(ro, p, 0, state.emitterVelocity, in.Take<float>());
    velocity.Update(ro, state, p, 0, count);
    inherit.Update(ro, state, p, 0, count);
    force.Update(ro, state, p, 0, count, dt);
    clamp.Update(ro, state, p, 0, count, dt);
    velocity.UpdateProcedural(ro, state, p);
    force.UpdateProcedural(ro, state, p);
    MinMaxAABB box;
    velocity.CalculateProceduralBounds(box, state.worldToLocal, in.Take<float>());
    force.CalculateProceduralBounds(box, state.worldToLocal, in.Take<float>());
}
// [SECTION] Mesh particles

// A mesh of up to 256 vertices with the input's values and channels, or (flag 0x80) the world's
// padded mesh of the input's normal, tangent and colour channels; either with the input's indices.
Mesh* FuzzedParticleMesh(korvotest::FuzzInput& in)
{
    const uint8_t flags = in.Take<uint8_t>(), uvDimensions = in.Take<uint8_t>();
    const uint32_t n = in.Take<uint16_t>() % 257;
    if (flags & 0x80)
        (void)in.Take<uint16_t>(); // the padding length it once took, so inputs still read as before
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<ColorRGBA32> colors(n);
    for (uint32_t v = 0; v < n; ++v)
    {
        positions[v] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        normals[v] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        tangents[v] = Vector4f(in.Take<float>(), in.Take<float>(), in.Take<float>(), in.Take<float>());
        colors[v] = ColorRGBA32(in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>());
    }
    Mesh* mesh = (flags & 0x80) ? TheWorld().padded[flags & 7] : ProduceObject<Mesh>();
    if (!(flags & 0x80) && n > 0)
    {
        SetMeshChannels(*mesh, flags, positions, normals, tangents, colors);
        const std::vector<float> uv(size_t(n) * 3, 0.25f);
        for (int c = 0; c < 4; ++c)
            if (const int dimension = (uvDimensions >> (2 * c)) & 3)
                mesh->SetUv(c, uv.data(), dimension, n);
    }
    std::vector<uint16_t> indices(in.Take<uint16_t>() % 1025);
    for (uint16_t& index : indices)
        index = in.Take<uint16_t>();
    SharedMeshData& data = mesh->GetWritableSharedMeshData();
    data.m_IndexBuffer.clear();
    data.m_SubMeshes.clear();
    SubMesh sm;
    sm.topology = (flags & 8) ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
    sm.indexCount = uint32_t(indices.size());
    sm.vertexCount = mesh->GetVertexCount();
    data.m_IndexBuffer.resize_initialized(2 * indices.size(), 0);
    if (!indices.empty())
        std::memcpy(data.m_IndexBuffer.data(), indices.data(), 2 * indices.size());
    data.m_SubMeshes.push_back(sm);
    if (flags & 0x80)
        mesh->SetChannelsDirty(0, true); // the last input's indices are gone
    return mesh;
}

// Every index of a batch names one of that batch's vertices.
void CheckBatches(const ParticleMeshBatches& b, const uint16_t* indices)
{
    if (b.batchCount > ParticleMeshBatches::kMaxBatches)
        abort();
    for (int k = 0; k < b.batchCount; ++k)
    {
        const uint32_t firstVertex = k == 0 ? 0 : b.endVertex[k - 1], firstIndex = k == 0 ? 0 : b.endIndex[k - 1];
        if (b.endVertex[k] < firstVertex || b.endIndex[k] < firstIndex)
            abort();
        for (uint32_t i = firstIndex; indices != nullptr && i < b.endIndex[k]; ++i)
            if (indices[i] >= b.endVertex[k] - firstVertex)
                abort();
    }
}

void MeshParticleBlock(korvotest::FuzzInput& in)
{
    TheWorld();
    Korvo::GameObject* go = nullptr;
    ParticleSystem* system = IdleSystem("Meshes", go);
    ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
        go->QueryComponentExactTypeImplementation(ParticleSystemRenderer::GetClassIDStatic()));
    if (renderer == nullptr)
        abort();
    const uint8_t flags = in.Take<uint8_t>();
    std::vector<Mesh*> meshes(1 + in.Take<uint8_t>() % 4);
    for (size_t m = 0; m < meshes.size(); ++m)
    {
        meshes[m] = FuzzedParticleMesh(in);
        renderer->SetMeshReference(int(m), PPtr<Mesh>(meshes[m]));
    }
    renderer->SetRenderMode(kParticleRenderMesh);
    renderer->SetSortMode(flags & 3);
    renderer->GetEditableData().m_Pivot = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
    renderer->UpdateCachedMesh();

    const size_t count = in.Take<uint16_t>() % 301;
    ParticleSystemParticles& p = system->GetParticles();
    if (flags & 4)
        system->SetUses3DRotation();
    p.array_resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        p.position[i] = Vector3f(in.Take<float>(), in.Take<float>(), in.Take<float>());
        p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
        for (int axis = 0; axis < 3; ++axis)
            if (p.rotation[axis].size() > i)
                p.rotation[axis][i] = in.Take<float>();
        p.size[i] = in.Take<float>();
        p.color[i] = ColorRGBA32(in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>(), in.Take<uint8_t>());
        p.randomSeed[i] = in.Take<uint32_t>();
        p.agePercent[i] = in.Take<float>();
        p.invStartLifetime[i] = 1.0f;
    }
    Camera* camera = ProduceObject<Camera>();
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.3f, 1000);
    camera->SetProjectionMatrix(projection);
    GetGfxDevice().SwapDynamicVBOBuffers(DynamicVBO::NextFrame());
    BaseRenderer* list[1] = {renderer};
    ParticleSystemGeometryJob::ScheduleJobs(list, 1, *camera);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    RenderMultipleMeshEntry entry;
    entry.renderer = renderer;
    renderer->RenderMultiple(&entry, 1, channels);
    CheckBatches(renderer->GetMeshData().batches, nullptr);

    // The mesh loop into memory of any capacity, with any mask and sheet.
    const Mesh* first = renderer->GetData().cachedMeshes[0];
    if (first != nullptr && ParticleMeshHasVertexData(*first))
    {
        ParticleSystemTempMeshData d;
        renderer->PrepareForMeshRender(d, *system);
        if (flags & 8)
            d.normalTangentMask = in.Take<uint8_t>();
        const uint32_t vertices = in.Take<uint32_t>() % (d.batches.TotalVertices() + 1);
        const uint32_t indexCount = in.Take<uint32_t>() % (d.batches.TotalIndices() + 1);
        std::vector<uint8_t> vertexBytes(size_t(vertices) * d.vertexStride + 1);
        std::vector<uint16_t> indexBytes(indexCount + 1);
        ParticleSystemTempData t;
        t.numTilesX = uint16_t(1 + in.Take<uint8_t>() % 8);
        t.numTilesY = uint16_t((1 + in.Take<uint8_t>() % 8) | ((flags & 16) ? ParticleSystemTempData::kSheetFramesBit : 0));
        t.numFrames = float(t.numTilesX * t.Rows());
        t.invTilesX = 1.0f / float(t.numTilesX);
        t.invTilesY = 1.0f / float(t.Rows());
        t.moveWithTransform = (flags & 32) != 0;
        ParticleSystemParticlesTempData temp(uint32_t(count), (flags & 16) != 0);
        for (size_t i = 0; i < count; ++i)
        {
            temp.size[i] = in.Take<float>();
            temp.color[i] = p.color[i];
            if (temp.sheetIndex != nullptr)
                temp.sheetIndex[i] = in.Take<float>();
        }
        ParticleMeshBatches written;
        WriteMeshParticles(t, d, renderer->GetData(), p, temp, vertexBytes.data(), vertices, indexBytes.data(),
                           indexCount, written);
        if (written.TotalVertices() > vertices || written.TotalIndices() > indexCount)
            abort();
        CheckBatches(written, indexBytes.data());
        for (int i = 0; i < d.meshCount; ++i)
            d.meshes[i].sharedData->Release(kMemVertexData);
    }
    DestroySingleObject(camera);
    DestroyObjectHighLevel(go, true);
    for (Mesh* mesh : meshes)
        if (std::find(std::begin(TheWorld().padded), std::end(TheWorld().padded), mesh) == std::end(TheWorld().padded))
            DestroySingleObject(mesh);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TheWorld(); // made in libFuzzer's first run, the empty input, whose features it does not count
    korvotest::FuzzInput in{data, size};
    switch (in.Take<uint8_t>() % 6)
    {
        case 0: CurvesAndGradients(in); break;
        case 1: SystemBlock(in); break;
        case 2: RendererBlock(in); break;
        case 3: MeshTable(in); break;
        case 4: MotionBlocks(in); break;
        default: MeshParticleBlock(in); break;
    }
    return 0;
}
