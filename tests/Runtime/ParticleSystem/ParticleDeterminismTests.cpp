// The determinism harness: a scene of 40 systems built in code (every analytic shape, the motion
// and look modules, force with per-frame randomness, two wind zones, planes and world collisions at
// each quality against fake 3D physics, one system on fake 2D physics, and birth, death and
// collision sub-emitters with two parents sharing one child; the world hits name two wall objects,
// so "OnParticleCollision" pairs are sent and logged) runs a fixed script of 300 frame
// times while a stand-in LateUpdate moves a zone and a plane, edits a shape mesh, sets a renderer's
// mesh and plays, stops and emits through the script API between the frame's BeginUpdateAll and
// EndUpdateAll. Three cameras then draw it on the recording device, in every render mode (mesh
// particles among them, one system emitting from a mesh renderer) and every sort mode, and the
// bytes each renderer's geometry job wrote into its chunk join the digest. A 64-bit digest per
// system and field each frame must be identical with 0 workers and with 1, 2, 4, 8 and the
// hardware's count, each run twice, and with the batches queued in a shuffled order (4 workers
// only under the sanitizers, and 60 frames under AddressSanitizer); a mismatch names the frame,
// the system, the field and the first index that differs. With one generator shared by the
// parents of a child (the test-only switch) the harness must find the cross-system write.

#include "tests/Runtime/ParticleSystem/ParticleCollisionRecorder.h"
#include "tests/Runtime/ParticleSystem/ParticleCollisionTestSupport.h"
#include "tests/Runtime/ParticleSystem/ParticleRendererTestWorld.h"
#include "tests/Shared/BuildInfo.h"
#include "tests/Shared/HeadlessFrameLoop.h"
#include "tests/Shared/InstrumentedEngine.h"

#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/MurmurHash64A.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// An instrumented engine (the sanitize and thread-sanitize builds) runs the scene with 4 workers only
// (each run there is slow); under AddressSanitizer the script stops after 60 frames, once each
// scripted call of LateUpdate was made.
const bool kRaceChecked = korvotest::EngineIsInstrumented();

const int kSystems = 40;
const int kFrames = korvotest::UnderAddressSanitizer() ? 60 : 300;
const float kFrameTimes[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.0f, 0.25f, 6.0f, 0.031f, 1.0f / 60.0f, 0.013f};
const char* const kFields[] = {"position",  "velocity",  "animatedVelocity", "size",     "color",
                               "randomSeed", "agePercent", "invStartLifetime", "rotation", "times",
                               "emission",  "generators", "collisionEvents", "messages", "chunk"};
const int kFieldCount = int(std::size(kFields));
const int kMessagesField = 13, kChunkField = 14;

// A field's bytes, made of elements of one size.
struct FieldBytes
{
    std::vector<uint8_t> bytes;
    size_t elementSize = 1;

    template <class T>
    void Add(const T* data, size_t count)
    {
        elementSize = sizeof(T);
        const auto* first = reinterpret_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + count * sizeof(T));
    }
    template <class T>
    void Add(const dynamic_array<T>& a)
    {
        Add(a.data(), a.size());
    }
    uint64_t Hash() const { return MurmurHash64A(bytes.data(), bytes.size(), bytes.size()); }
};

// digests[frame][system][field]
using Digests = std::vector<std::vector<std::vector<uint64_t>>>;

// The first mismatch of a run against the reference, with the field's bytes of that frame.
struct Capture
{
    int frame = -1;
    int system = 0;
    int field = 0;
    FieldBytes data;
};

// The first element at which two captures of one field differ.
size_t FirstDifferingIndex(const FieldBytes& a, const FieldBytes& b)
{
    const size_t size = std::max<size_t>(1, a.elementSize);
    const size_t common = std::min(a.bytes.size(), b.bytes.size()) / size;
    for (size_t i = 0; i < common; ++i)
        if (std::memcmp(&a.bytes[i * size], &b.bytes[i * size], size) != 0)
            return i;
    return common;
}

ScriptingClass* ParticleFrontClass(int classID)
{
    if (classID == ParticleSystem::GetClassIDStatic())
        return ScriptRuntime::ClassOf<ReravUveruv::ParticleSystem>();
    if (classID == ParticleSystemRenderer::GetClassIDStatic())
        return ScriptRuntime::ClassOf<ReravUveruv::ParticleSystemRenderer>();
    if (classID == Mesh::GetClassIDStatic())
        return ScriptRuntime::ClassOf<ReravUveruv::Mesh>();
    return nullptr;
}

// The mesh the scene edits and assigns, and the renderers the script API reaches.
void RegisterSceneClasses()
{
    particletest::RegisterParticleRendererClasses();
    RegisterClass_ParticleCollisionRecorder();
}
// The renderer world's object model with the scene's classes, started before the world's own.
struct SceneClassesStart
{
    SceneClassesStart() { renderertest::StartWorld(&RegisterSceneClasses); }
};

// The script fronts and the internal calls, once per process.
void StartScriptApiOnce()
{
    static const bool started = [] {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls(); // Play and Stop walk the hierarchy through the transform calls
        return true;
    }();
    (void)started;
    Scripting::SetClassIDToScriptingClassLookup(&ParticleFrontClass);
}

class DeterminismWorld : private SceneClassesStart, public ParticleRendererWorld
{
public:
    explicit DeterminismWorld(int workers) : ParticleRendererWorld(workers)
    {
        particles->SetLogging(false);
        SetIsWorldPlaying(true);
    }
    ~DeterminismWorld() override
    {
        // While the frame loop's time manager still exists (deactivation reads the time).
        ParticleSystem::SyncJobs(true);
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        objects.clear();
        SetIsWorldPlaying(false);
    }
    void TestBody() override {}

    // With a reference and a capture, stops at the first frame that differs and captures the
    // first differing field; with a capture of a set frame, captures that frame's field.
    Digests Run(const Digests* reference = nullptr, Capture* capture = nullptr, bool perturb = false)
    {
        ResetGlobalRandomSeedForTests();
        particletest::FakeRaycast raycast;
        particletest::FakePhysics2D physics2D;
        particletest::ScopedRaycast scoped3D(&raycast);
        particletest::ScopedPhysics2D scoped2D(&physics2D);
        raycast.floor.record = physics2D.floor.record = false;
        // A budget the medium- and low-quality systems share, so that their windows cast.
        QualitySettings* quality = ProduceObject<QualitySettings>();
        quality->Reset();
        quality->GetCurrentForEdit().particleRaycastBudget = 256;
        SetManagerPtrInContext(kQualitySettings, quality);
        Build();
        // Hits left and right of x = 0 name the two walls, each its own body.
        const int left = m_Walls[0], right = m_Walls[1];
        raycast.floor.picker = [left, right](const Vector3f& from) {
            const int wall = from.x < 0 ? left : right;
            return std::make_pair(wall, wall);
        };
        physics2D.floor.picker = raycast.floor.picker;
        Digests digests;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            ParticleCollisionRecorder::Log().clear();
            loop.clock.Advance(kFrameTimes[frame % std::size(kFrameTimes)]);
            loop.time->Update();
            ParticleSystem::BeginUpdateAll();
            LateUpdate(frame);
            ParticleSystem::EndUpdateAll();
            DrawFrame(frame);
            // Frame 127 is just after system 7's scripted burst of 10.
            if (perturb && frame == 127 && m_Systems[7]->GetParticles().array_size() > 3)
                m_Systems[7]->GetParticles().position[3].x += 1.0f;
            digests.push_back(Digest());
            if (capture != nullptr && capture->frame < 0 && reference != nullptr)
                for (int system = 0; system < kSystems && capture->frame < 0; ++system)
                    for (int field = 0; field < kFieldCount && capture->frame < 0; ++field)
                        if (digests[size_t(frame)][size_t(system)][size_t(field)] !=
                            (*reference)[size_t(frame)][size_t(system)][size_t(field)])
                            *capture = Capture{frame, system, field, Field(system, field)};
            if (capture != nullptr && capture->frame == frame)
            {
                if (capture->data.bytes.empty())
                    capture->data = Field(capture->system, capture->field);
                break;
            }
        }
        ParticleSystem::SyncJobs(true);
        SetManagerPtrInContext(kQualitySettings, nullptr);
        DestroySingleObject(quality);
        m_Scripted.clear();
        for (auto& zone : m_Zones)
            WindManager::RemoveZone(*zone);
        return digests;
    }

private:
    using ParticleRendererWorld::TransformOf;
    static Transform& TransformOf(ParticleSystem& system)
    {
        return *static_cast<Transform*>(system.GetGameObject().QueryComponentTransform());
    }
    // Idle, in a playing world.
    ParticleSystem* MakeSystem(const char* name)
    {
        ParticleSystem* system = ParticleRendererWorld::MakeSystem(name);
        SetIsWorldPlaying(true);
        return system;
    }

    // Every camera draws every renderer; each renderer's chunk bytes of each camera are kept for
    // the digest. The store is left in the last camera's drawing order.
    void DrawFrame(int frame)
    {
        ParticleSystem::SyncJobs(true);
        particles->GetDynamicVBO().SwapBuffers(static_cast<unsigned short>(frame));
        particles->vbo->draws.clear();
        std::vector<ParticleSystemRenderer*> renderers;
        for (ParticleSystem* s : m_Systems)
            renderers.push_back(RendererOf(*s));
        m_Drawn.assign(m_Systems.size(), {});
        for (Camera* camera : cameras)
        {
            Schedule(renderers, *camera);
            Draw(renderers);
            for (size_t k = 0; k < renderers.size(); ++k)
                AppendChunkBytes(*renderers[k], m_Drawn[k]);
        }
    }
    // The vertices (and, for mesh particles, the indices) the renderer's job wrote this camera.
    void AppendChunkBytes(const ParticleSystemRenderer& renderer, FieldBytes& out)
    {
        GenericDynamicVBOChunk* chunk = particles->GetDynamicVBO().HandleToChunk(renderer.GetChunkHandle());
        if (chunk == nullptr || chunk->vertexBuffer == nullptr || renderer.GetRenderParticleCount() == 0)
            return;
        const bool mesh = renderer.GetRenderMode() == kParticleRenderMesh;
        const ParticleSystemTempMeshData& meshData = renderer.GetMeshData();
        const size_t vertexBytes = mesh ? size_t(meshData.vertexStride) * meshData.batches.TotalVertices()
                                        : size_t(renderer.GetRenderParticleCount()) * 4 * sizeof(ParticleSystemVertex);
        AppendRange(particles->BufferBytes(chunk->vertexBuffer), chunk->vertexByteOffset + renderer.GetVertexByteOffset(),
                    vertexBytes, out);
        if (mesh && chunk->indexBuffer != nullptr)
            AppendRange(particles->BufferBytes(chunk->indexBuffer), chunk->indexByteOffset + renderer.GetIndexByteOffset(),
                        2 * size_t(meshData.batches.TotalIndices()), out);
    }
    static void AppendRange(const std::vector<uint8_t>& bytes, size_t at, size_t size, FieldBytes& out)
    {
        // A range past the buffer's end is a fault the digest shows as a marker.
        static const uint8_t kOutside[] = {0xDE, 0xAD};
        if (at > bytes.size() || size > bytes.size() - at)
            out.Add(kOutside, std::size(kOutside));
        else
            out.Add(bytes.data() + at, size);
    }

    Transform& NewTransform(const char* name, const Vector3f& position)
    {
        Transform& t = *static_cast<Transform*>(MakeObject(name)->QueryComponentTransform());
        t.SetPosition(position);
        return t;
    }

    // A recorder on the object, the component standing for the collider the fake physics names.
    ParticleCollisionRecorder& Recorder(Korvo::GameObject& go)
    {
        return *static_cast<ParticleCollisionRecorder*>(AddComponent(go, ParticleCollisionRecorder::GetClassIDStatic()));
    }

    Mesh* MakeShapeMesh()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        meshIDs.push_back(mesh->GetInstanceID());
        m_MeshPositions = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 2, 1}};
        mesh->SetVertices(m_MeshPositions.data(), m_MeshPositions.size());
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
        data.m_IndexBuffer.clear();
        data.m_IndexBuffer.resize_initialized(sizeof(indices), 0);
        std::memcpy(data.m_IndexBuffer.data(), indices, sizeof(indices));
        data.m_SubMeshes.clear();
        SubMesh sub;
        sub.topology = kPrimitiveTriangles;
        sub.firstByte = 0;
        sub.indexCount = 6;
        sub.vertexCount = uint32_t(m_MeshPositions.size());
        data.m_SubMeshes.push_back(sub);
        mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
        return mesh;
    }

    // The script object of an engine object, kept alive for the run.
    template <class Front>
    Front& Script(Object* object)
    {
        ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(object);
        m_Scripted.emplace_back(wrapper);
        return *static_cast<Front*>(wrapper);
    }

    void Build()
    {
        StartScriptApiOnce();
        // An orthographic and a perspective camera at (0, 0, -10) looking along +z, and a
        // perspective one at (3, 2, -4), nearer and to the side.
        NewCamera(true);
        NewCamera(false);
        Camera* side = NewCamera(false);
        Matrix4x4f view;
        view.SetScale(Vector3f(1, 1, -1));
        view.Translate(Vector3f(-3, -2, 4));
        side->SetWorldToCameraMatrix(view);
        m_Floor = &NewTransform("Floor", Vector3f(0, -1, 0));
        m_Walls.clear();
        for (const char* name : {"WallLeft", "WallRight"})
            m_Walls.push_back(Recorder(*MakeObject(name)).GetInstanceID());
        m_Mesh = MakeShapeMesh();
        for (int z = 0; z < 2; ++z)
        {
            m_Zones.push_back(std::make_unique<WindZone>(&NewTransform("Zone", Vector3f(float(z) * 3.0f, 0, 0))));
            WindZone& zone = *m_Zones.back();
            zone.mode = z;
            zone.strength = 1.5f;
            zone.radius = 8.0f;
            zone.pulseMagnitude = 0.4f;
            zone.pulseFrequency = 0.3f;
            WindManager::GetInstance().AddZone(zone);
        }
        static const int kShapes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
        for (int k = 0; k < kSystems; ++k)
        {
            const std::string name = "Effect" + std::to_string(k);
            ParticleSystem* s = MakeSystem(name.c_str());
            Recorder(s->GetGameObject());
            m_Systems.push_back(s);
            TransformOf(*s).SetPosition(Vector3f(float(k % 8) - 4.0f, 1.0f + float(k % 3), float(k / 8)));
            ParticleSystemReadOnlyState& ro = s->GetReadOnlyState();
            ro.randomSeed = uint32_t(1000 + k);
            ro.moveWithTransform = k % 7 == 0;
            ro.lengthInSec = 2.0f + float(k % 3);
            s->GetInitialModule().GetLifeTimeCurve().SetScalar(1.0f + 0.25f * float(k % 5));
            s->GetInitialModule().SetMaxNumParticles(400);
            s->GetEmissionModule().GetEmissionData().rate.SetScalar(40.0f + 10.0f * float(k % 4));
            s->GetEmissionModule().GetEmissionData().burstCount = k % 2;
            s->GetShapeModule().SetType(kShapes[k % std::size(kShapes)]);
            s->GetVelocityModule().SetEnabled(k % 2 == 0);
            s->GetForceModule().SetEnabled(k % 3 == 0);
            s->GetForceModule().SetRandomizePerFrame(k % 6 == 0);
            s->GetClampVelocityModule().SetEnabled(k % 4 == 1);
            s->GetInheritVelocityModule().SetEnabled(k % 5 == 2);
            s->GetRotationModule().SetEnabled(k % 3 == 1);
            s->GetRotationBySpeedModule().SetEnabled(k % 6 == 5);
            s->GetColorModule().SetEnabled(k % 2 == 1);
            s->GetSizeModule().SetEnabled(k % 3 == 2);
            s->GetExternalForcesModule().SetEnabled(k % 4 == 3);
            CollisionModule& c = s->GetCollisionModule();
            const int collision = k % 10;
            if (collision <= 4)
            {
                // World systems just above the fake floor at y = 0 and pulled down onto it, so that
                // every kind hits it.
                if (collision != 0)
                {
                    TransformOf(*s).SetPosition(Vector3f(float(k % 8) - 4.0f, 0.3f, float(k / 8)));
                    s->GetForceModule().SetEnabled(true);
                    s->GetForceModule().SetInWorldSpace(true);
                    s->GetForceModule().GetCurve(1).SetScalar(-8.0f);
                }
                c.SetEnabled(true);
                c.SetSendCollisionMessages(true);
                c.GetBounce().SetScalar(0.6f);
                c.GetEnergyLossOnCollision().SetScalar(0.1f);
                c.SetPlane(0, PPtr<Transform>(m_Floor));
                c.SetType(collision == 0 ? CollisionModule::kPlaneCollision : CollisionModule::kWorldCollision);
                c.SetQuality(std::max(0, collision - 1) % 3);
                c.SetCollisionMode(collision == 4 ? CollisionModule::kCollision2D : CollisionModule::kCollision3D);
            }
        }
        // Sub-emitters: system 36 is the child of the birth parent 37 and the death parent 38; 39
        // emits system 35 on collisions with the floor plane.
        ParticleSystem* child = m_Systems[36];
        child->GetEmissionModule().GetEmissionData().rate.SetScalar(20.0f);
        child->GetEmissionModule().GetEmissionData().burstCount = 1;
        child->GetEmissionModule().GetEmissionData().burstTime[0] = 0.0f;
        child->GetEmissionModule().GetEmissionData().burstParticleCount[0] = 1;
        child->GetEmissionModule().GetEmissionData().burstParticleMaxCount[0] = 6;
        for (int p : {37, 38, 39})
            m_Systems[size_t(p)]->GetSubModule().SetEnabled(true);
        m_Systems[37]->GetSubModule().SetSubEmitter(0, PPtr<ParticleSystem>(child));
        m_Systems[38]->GetSubModule().SetSubEmitter(4, PPtr<ParticleSystem>(child));
        m_Systems[39]->GetSubModule().SetSubEmitter(2, PPtr<ParticleSystem>(m_Systems[35]));
        m_Systems[39]->GetCollisionModule().SetEnabled(true);
        m_Systems[39]->GetCollisionModule().SetType(CollisionModule::kPlaneCollision);
        m_Systems[39]->GetCollisionModule().SetPlane(0, PPtr<Transform>(m_Floor));
        // A mesh shape that LateUpdate edits, and a renderer whose mesh the script API sets.
        m_Systems[12]->GetShapeModule().SetType(kShapeMesh);
        m_Systems[12]->GetShapeModule().SetMesh(PPtr<Mesh>(m_Mesh));
        m_Systems[12]->GetShapeModule().UpdateCachedMesh();
        // System 24 emits from a mesh renderer showing the mesh the scene edits.
        MeshRenderer* drawn = MakeDrawn(m_Mesh, "Drawn");
        m_Systems[24]->GetShapeModule().SetType(kShapeMeshRenderer);
        m_Systems[24]->GetShapeModule().SetMeshRenderer(PPtr<MeshRenderer>(drawn));
        m_Systems[24]->GetShapeModule().UpdateCachedMesh();
        // Every render mode and sort mode; mesh particles of the scene's mesh in two systems, and
        // in system 20, whose mesh the script API sets and clears.
        for (int k = 0; k < kSystems; ++k)
        {
            ParticleSystemRenderer& renderer = *RendererOf(*m_Systems[size_t(k)]);
            renderer.SetRenderMode(k % 9 == 8 || k == 20 ? kParticleRenderMesh : k % 4);
            renderer.SetSortMode(k % 4);
            if (k % 9 == 8)
            {
                renderer.SetMeshReference(0, PPtr<Mesh>(m_Mesh));
                renderer.UpdateCachedMesh();
            }
        }
        m_Renderer = &Script<ReravUveruv::ParticleSystemRenderer>(
            m_Systems[20]->GetGameObject().QueryComponentExactTypeImplementation(
                ParticleSystemRenderer::GetClassIDStatic()));
        m_ScriptMesh = &Script<ReravUveruv::Mesh>(m_Mesh);
        m_Played = &Script<ReravUveruv::ParticleSystem>(m_Systems[5]);
        m_Emitted = &Script<ReravUveruv::ParticleSystem>(m_Systems[7]);
        for (int k = 0; k < kSystems; ++k)
        {
            ParticleSystem* s = m_Systems[size_t(k)];
            s->GetEmissionModule().ResetSeed(s->GetReadOnlyState());
            s->GetInitialModule().ResetSeed(s->GetReadOnlyState());
            s->GetShapeModule().ResetSeed(s->GetReadOnlyState());
            s->GetCollisionModule().ResetSeed(s->GetReadOnlyState());
            if (k != 35 && k != 36)
                s->Play();
        }
    }

    // Between BeginUpdateAll and EndUpdateAll: the jobs may be running.
    void LateUpdate(int frame)
    {
        m_Zones[0]->transform->SetPosition(Vector3f(std::sin(float(frame) * 0.1f) * 4.0f, 0, 0));
        m_Floor->SetPosition(Vector3f(0, -1.0f + 0.002f * float(frame % 50), 0));
        if (frame % 25 == 3)
        {
            for (Vector3f& v : m_MeshPositions)
                v.y += 0.5f;
            m_Mesh->SetVertices(m_MeshPositions.data(), m_MeshPositions.size());
        }
        if (frame % 40 == 15)
            m_Renderer->set_mesh(frame % 80 == 15 ? ScriptRuntime::Ref<ReravUveruv::Mesh>(m_ScriptMesh)
                                                  : ScriptRuntime::Ref<ReravUveruv::Mesh>(nullptr));
        // Play, Stop and Emit through the script API (the calls wait for the particle jobs).
        if (frame % 50 == 10)
            m_Played->Stop();
        if (frame % 50 == 30)
            m_Played->Play();
        if (frame % 30 == 7)
            m_Emitted->Emit(10);
    }

    // The bytes one digest field covers.
    FieldBytes Field(int system, int field) const
    {
        ParticleSystem* s = m_Systems[size_t(system)];
        const ParticleSystemParticles& p = s->GetParticles();
        const ParticleSystemState& st = s->GetState();
        FieldBytes out;
        switch (field)
        {
            case 0: out.Add(p.position); break;
            case 1: out.Add(p.velocity); break;
            case 2: out.Add(p.animatedVelocity); break;
            case 3: out.Add(p.size); break;
            case 4: out.Add(p.color); break;
            case 5: out.Add(p.randomSeed); break;
            case 6: out.Add(p.agePercent); break;
            case 7: out.Add(p.invStartLifetime); break;
            case 8:
                for (const auto& axis : p.rotation)
                    out.Add(axis);
                break;
            case 9:
            {
                const float times[] = {st.playbackTime, st.pendingTime, st.startDelayRemaining};
                out.Add(times, 3);
                out.Add(&st.numLoops, 1);
                out.Add(&st.playing, 1);
                out.Add(&st.stopEmitting, 1);
                break;
            }
            case 10: out.Add(&st.emissionState, 1); break;
            case 11:
            {
                const Rand generators[] = {s->GetEmissionModule().GetRandom(), s->GetCollisionModule().GetRandom()};
                out.Add(generators, 2);
                break;
            }
            case kChunkField:
                out = m_Drawn.empty() ? FieldBytes() : m_Drawn[size_t(system)];
                break;
            case 12:
                // The walls' instance IDs differ from run to run: they count as walls 1 and 2.
                for (const auto& array : p.collisionEvents.events)
                    for (ParticleCollisionEvent e : array)
                    {
                        for (int* id : {&e.colliderInstanceID, &e.rigidBodyOrColliderInstanceID})
                            *id = *id == m_Walls[0] ? 1 : *id == m_Walls[1] ? 2 : *id;
                        out.Add(&e, 1);
                    }
                break;
            default:
            {
                // This frame's messages to or from the system's object, in the order they came.
                const std::string name = s->GetGameObject().GetName();
                for (const std::string& line : ParticleCollisionRecorder::Log())
                {
                    const size_t space = line.find(' ');
                    if (line.compare(0, space, name) == 0 || line.compare(space + 1, std::string::npos, name) == 0)
                    {
                        out.Add(line.data(), line.size());
                        out.Add("\n", 1);
                    }
                }
                break;
            }
        }
        return out;
    }

    std::vector<std::vector<uint64_t>> Digest() const
    {
        std::vector<std::vector<uint64_t>> out(size_t(kSystems), std::vector<uint64_t>(size_t(kFieldCount), 0));
        for (int system = 0; system < kSystems; ++system)
            for (int field = 0; field < kFieldCount; ++field)
                out[size_t(system)][size_t(field)] = Field(system, field).Hash();
        return out;
    }

    HeadlessFrameLoop loop;
    Transform* m_Floor = nullptr;
    std::vector<FieldBytes> m_Drawn;
    std::vector<int> m_Walls;
    std::vector<ParticleSystem*> m_Systems;
    std::vector<std::unique_ptr<WindZone>> m_Zones;
    Mesh* m_Mesh = nullptr;
    std::vector<Vector3f> m_MeshPositions;
    std::vector<ScriptRuntime::Ref<ScriptingObject>> m_Scripted;
    ReravUveruv::ParticleSystemRenderer* m_Renderer = nullptr;
    ReravUveruv::Mesh* m_ScriptMesh = nullptr;
    ReravUveruv::ParticleSystem* m_Played = nullptr;
    ReravUveruv::ParticleSystem* m_Emitted = nullptr;
};

Digests RunWith(int workers, const Digests* reference = nullptr, Capture* capture = nullptr, bool perturb = false)
{
    DeterminismWorld world(workers);
    return world.Run(reference, capture, perturb);
}

// "" when equal, else the first frame, system, field that differ.
std::string FirstDifference(const Digests& reference, const Digests& run)
{
    for (size_t frame = 0; frame < reference.size(); ++frame)
        for (size_t system = 0; system < reference[frame].size(); ++system)
            for (int field = 0; field < kFieldCount; ++field)
                if (reference[frame][system][size_t(field)] != run[frame][system][size_t(field)])
                {
                    std::ostringstream text;
                    text << "frame " << frame << ", system " << system << ", field " << kFields[field];
                    return text.str();
                }
    return "";
}

// "" when a run with the workers matches the reference, else the first frame, system, field and
// index that differ (the reference's bytes of that frame come from a second 0-worker run).
std::string CompareRun(const Digests& reference, int workers, bool perturb = false)
{
    Capture run;
    RunWith(workers, &reference, &run, perturb);
    if (run.frame < 0)
        return "";
    Capture again{run.frame, run.system, run.field, {}};
    RunWith(0, nullptr, &again);
    std::ostringstream text;
    text << "frame " << run.frame << ", system " << run.system << ", field " << kFields[run.field] << ", index "
         << FirstDifferingIndex(again.data, run.data);
    return text.str();
}

TEST(ParticleDeterminism, EveryWorkerCountGivesTheReferenceFrames)
{
    const Digests reference = RunWith(0);
    ASSERT_EQ(reference.size(), size_t(kFrames));
    EXPECT_EQ(FirstDifference(reference, RunWith(0)), "") << "0 workers again";
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<int> counts = kRaceChecked ? std::vector<int>{4} : std::vector<int>{1, 2, 4, 8, hardware};
    for (int workers : counts)
        for (int repeat = 0; repeat < (kRaceChecked ? 1 : 2); ++repeat)
            EXPECT_EQ(CompareRun(reference, workers), "") << workers << " workers, run " << repeat;
    // The batches queued in a shuffled order.
    SetJobShuffleSeed(77);
    for (int workers : kRaceChecked ? std::vector<int>{4} : std::vector<int>{0, 4})
        EXPECT_EQ(CompareRun(reference, workers), "") << workers << " workers, shuffled";
    SetJobShuffleSeed(0);
}

TEST(ParticleDeterminism, TheSceneExercisesWhatItCovers)
{
    // What the scene covers does not depend on the build; an instrumented one skips two more slow runs.
    if (kRaceChecked)
        GTEST_SKIP() << "covered by the other builds";
    const Digests reference = RunWith(0);
    // Something moves in every system, and the harness would see a change of any field.
    for (size_t system = 0; system < size_t(kSystems); ++system)
        EXPECT_NE(reference[10][system][0], reference[kFrames - 1][system][0]) << "system " << system;
    // World hits send messages in 3D at every quality and in 2D; plane hits never do.
    const uint64_t none = FieldBytes().Hash();
    const int messages = kMessagesField;
    bool sent[5] = {};
    for (int system = 0; system < kSystems; ++system)
        for (const auto& frame : reference)
            if (system % 10 <= 4 && system != 39)
                sent[system % 10] = sent[system % 10] || frame[size_t(system)][size_t(messages)] != none;
    EXPECT_FALSE(sent[0]) << "planes";
    // Every system is drawn at some frame, the mesh-particle ones (8, 17, 20, 26) among them.
    for (int system = 0; system < kSystems; ++system)
    {
        bool drawn = false;
        for (const auto& frame : reference)
            drawn = drawn || frame[size_t(system)][size_t(kChunkField)] != none;
        EXPECT_TRUE(drawn) << "system " << system;
    }
    for (int kind = 1; kind <= 4; ++kind)
        EXPECT_TRUE(sent[kind]) << "world collisions of kind " << kind;
    Digests changed = reference;
    changed[123][7][8] ^= 1;
    EXPECT_EQ(FirstDifference(reference, changed), "frame 123, system 7, field rotation");
    // One particle moved after a frame: the mismatch names its index.
    EXPECT_EQ(CompareRun(reference, 2, true), "frame 127, system 7, field position, index 3");
}

// A shared generator is a data race by design: left out of the instrumented builds (the thread
// sanitizer would report it; the others would run up to six slow runs).
TEST(ParticleDeterminism, ASharedSubEmitterGeneratorIsCaught)
{
    if (kRaceChecked)
        GTEST_SKIP() << "checked by the release build";
    SetSharedSubEmitterGeneratorForTests(true);
    const Digests reference = RunWith(0); // the shared generator on one thread: still one order
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt)
        caught = CompareRun(reference, 4) != "";
    SetSharedSubEmitterGeneratorForTests(false);
    EXPECT_TRUE(caught) << "the cross-system write went unnoticed";
}
} // namespace
