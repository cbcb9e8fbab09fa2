#pragma once
// Module interfaces: one process-wide pointer per optional module, through which the core calls
// the module. A pointer is installed by its module's set-up and cleared by its clean-up; it is null
// while the module is absent, and every caller skips a null interface. The operations of each
// interface belong to the module that implements it; only those the core calls are declared here.
// The audio interface lives with the player's other services (Runtime/Interfaces/IAudio.h).

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Modules/PlayerPause.h"

#include "Platform/ScriptRuntime/ScriptingTypes.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstdint>
#include <string>

namespace Korvo
{
class GameObject;
namespace Animation
{
class IAnimationBinding;
}
}

class Object;
class Matrix4x4f;
struct JobGroupID;
struct SharedMeshData;

// A skin-matrix task of the animation module: it fills outPoses with the matrices of the count
// skeleton bones named by the indices (root index and poses-only flag as the module reads them).
struct CalculateSkinMatricesTask
{
    Object* animator = nullptr;
    const uint16_t* boneIndices = nullptr;
    int rootIndex = -1;
    int count = 0;
    const SharedMeshData* mesh = nullptr; // a held reference, or null
    bool posesOnly = false;
    Matrix4x4f* outPoses = nullptr;
};
typedef void (*CalculateSkinMatricesFunc)(const CalculateSkinMatricesTask& task);

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Makes the handler answer curves of that custom type on components of the class; a null
    // handler takes the registration away.
    virtual void RegisterIAnimationBinding(int classID, int customType, Korvo::Animation::IAnimationBinding* binding)
    {
        (void)classID;
        (void)customType;
        (void)binding;
    }
    // The skeleton index of each transform path hash under the animator; false when one is missing.
    virtual bool PathHashesToIndices(Object* animator, const uint32_t* hashes, int count, uint16_t* outIndices)
    {
        return false;
    }
    // The job function that fills a skin-matrix task; null when the module offers none.
    virtual CalculateSkinMatricesFunc GetCalculateSkinMatricesFunc() { return nullptr; }
    // The fence guarding the animator's skeleton pose (null without one).
    virtual JobGroupID* GetReadWriteGlobalSpaceSkeletonPoseFence(Object* animator) { return nullptr; }
    // Modification events of an animator (kind 3: its skeleton changed).
    virtual void AddAnimatorModifiedListener(Object* animator, void (*callback)(void* user, int kind), void* user) {}
    virtual void RemoveAnimatorModifiedListener(Object* animator, void (*callback)(void* user, int kind), void* user) {}
};
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);

class Animation;
// One state of a legacy Animation as the networking bridge synchronises it.
struct AnimationStateForNetwork
{
    bool enabled;
    float weight;
    float time; // the unwrapped time
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
    // The states are built first; the caller passes at most the count it read.
    virtual int GetNetworkAnimationStateCount(Animation& animation) = 0;
    virtual void GetNetworkAnimationState(Animation& animation, AnimationStateForNetwork* out, int count) = 0;
    virtual void SetNetworkAnimationState(Animation& animation, const AnimationStateForNetwork* in, int count) = 0;
};
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);

class Renderer;
struct ColorRGBAf;

class IEnlighten
{
public:
    virtual ~IEnlighten() {}
    // Updates the renderer's emissive colour in its realtime GI system and schedules the system's
    // update; false when the renderer is in none.
    virtual bool FastUpdateEmissive(Renderer* renderer, const ColorRGBAf& color)
    {
        (void)renderer;
        (void)color;
        return false;
    }
    // Brings the GI runtime in line with the current lightmap settings after a scene load, and (with
    // an empty name) after a scene's part of the GI scene mapping was erased.
    virtual void SyncRuntimeData(int sceneHandle) { (void)sceneHandle; }
    virtual void SyncRuntimeData(const std::string& sceneName) { (void)sceneName; }
};
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);

class ViroZizuvadez;
struct ObjectGUIState;
template <class T>
class ListNode;

class IIMGUI
{
public:
    virtual ~IIMGUI() {}
    // Runs one OnGUI call of a script component; the result is the component's DoGUI result.
    virtual bool ViroZizuvadezDoGUI(int b, ObjectGUIState& state, int layoutType, int a, ScriptingMethod method,
                                    ViroZizuvadez& behaviour)
    {
        return false;
    }
    // Adds a script component's GUI node to the GUI manager's list of scripts.
    virtual void AddGUIScript(ListNode<ViroZizuvadez>& node) {}
    // The display mask of the class's OnGUI (1 when no target applies).
    virtual int QueryGUIDisplayTarget(ScriptingClass* klass) { return 1; }
    // The module's script class GUIStyle (the script serializer stores fields of it as styles).
    virtual ScriptingClass* GetGUIStyleScriptingClass() { return nullptr; }
};
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);

class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
    // Waits for the particle update jobs and the particle geometry jobs.
    virtual void SyncJobs() = 0;
};
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);

#include <cstddef>
#include <vector>

class AABB;
class Mesh;
class Matrix4x4f;
namespace Korvo
{
class GameObject;
}

class Rigidbody;
class CapsuleCollider;
class Collider;
class MeshCollider;
struct PhysicsModuleMesh;   // a kit mesh, opaque to callers
struct PhysicsModuleStream; // a cooked stream, opaque to callers

// The 3D physics module's interface: null when the module is not registered. Slots 1 to 17 keep
// the module's order; the skinned renderer's cloth look-ups follow them.
class IPhysics
{
public:
    struct RigidBodyState
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f velocity;
        Vector3f angularVelocity;
    };

    virtual ~IPhysics() {}
    // 1, 2: the body's pose and velocities (set in that order; reading leaves it as it is).
    virtual void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) {}
    virtual void GetRigidBodyState(Rigidbody& body, RigidBodyState& out) {}
    // 3
    virtual Vector3f GetRigidBodyVelocity(Rigidbody& body) { return Vector3f(0, 0, 0); }
    // 4: the 3D scene's gravity in world space, units per second squared.
    virtual Vector3f GetGravity() { return Vector3f(0.0f, -9.81f, 0.0f); }
    // 5
    virtual void CapsuleColliderSetHeight(CapsuleCollider& capsule, float height) {}
    // 6: the script collision object of a 3D contact record (null when none can be made).
    virtual ScriptingObject* ConvertContactToZamo(void* contact) { return nullptr; }
    // 7, 8: instance IDs of the collider's material and the mesh collider's shared mesh (0 for none).
    virtual int GetColliderMaterialInstanceID(Collider& collider) { return 0; }
    virtual int GetColliderSharedMeshInstanceID(MeshCollider& collider) { return 0; }
    // 9: physics meshes baked from a mesh (convex or triangle); null when none could be made.
    virtual void* CreateNxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType)
    {
        return nullptr;
    }
    // 10: the cooked bytes of a mesh; false when it could not be cooked.
    virtual bool BakeNxMeshStreamFromKorvoMesh(Mesh* mesh, bool convex, int flags, std::vector<uint8_t>& out)
    {
        return false;
    }
    // 11: skinned positions, normals and tangents (null when not skinned) with their stride.
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(void* cloth, const void* vertices, const void* normals,
                                                   const void* tangents, int stride, bool initial)
    {
    }
    // 12, 13: height fields (made from a description, released by handle).
    virtual void ReleaseHeightField(void* heightField) {}
    virtual void* CreateNxHeightField(const void* description) { return nullptr; }
    // 14, 15
    virtual void ReleaseNxTriangleMesh(void* mesh) {}
    virtual void ReleaseNxConvexMesh(void* mesh) {}
    // 16: a physics mesh from a stream the asset pipeline baked; null when it cannot be read.
    virtual void* CreateNxMeshFromNxStream(bool convex, const void* data, size_t size) { return nullptr; }
    // 17: frees a stream object; nothing for null.
    virtual void DeleteMemoryStream(PhysicsModuleStream* stream) {}

    // The skinned cloth attached to a game object, or null.
    virtual void* GetSkinnedCloth(Korvo::GameObject& gameObject) { return nullptr; }
    // The cloth's world bounds; false when it has none.
    virtual bool GetClothWorldBounds(void* cloth, AABB& out) { return false; }
};
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);

// One ray of a batched query (3D and 2D): the caller's index for it, its segment from start to end
// and its radius.
struct BatchedRaycast
{
    int index = 0;
    Vector3f from;
    Vector3f to;
    float radius = 0;
};

// The hit of a batched ray: which ray of the batch, where, and the collider's and its body's
// instance IDs (the collider's own when it has no body).
struct BatchedRaycastResult
{
    int index = 0;
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    int rigidbodyInstanceID = 0;
};

class Collider2D;

// The hit of a 2D query. The script RaycastHit2D has the same fields with the collider's script
// object in the last; its 36 bytes are the 32-bit layout, here the pointer takes its host size.
struct RaycastHit2D
{
    Vector2f centroid = Vector2f(0, 0); // a cast shape's position at the hit; zero for rays
    Vector2f point = Vector2f(0, 0);
    Vector2f normal = Vector2f(0, 0);
    float distance = 0;
    float fraction = 0;
    Collider2D* collider = nullptr;
};
static_assert(offsetof(RaycastHit2D, collider) == 32, "the script layout of RaycastHit2D");

// The 2D physics module. Slots in order: FixedUpdate, DynamicUpdate, ConvertCollision2DToScripting,
// Raycast, GetGameObjectForRaycastHit, BatchIntersect.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    // The fixed step of the 2D world, and the frame's move of interpolated bodies between steps.
    virtual void FixedUpdate() {}
    virtual void DynamicUpdate() {}
    // The script object of a 2D collision record (null when none can be made).
    virtual ScriptingObject* ConvertCollision2DToScripting(void* collision) { return nullptr; }
    // The first hit of a 3D ray through the 2D world within distance on the layers of mask.
    virtual bool Raycast(const Ray& ray, float distance, int mask, RaycastHit2D& hit) { return false; }
    // The hit collider's body's game object, else the collider's; null without a collider.
    virtual Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D& hit) { return nullptr; }
    // Particle collisions: a circle cast of each ray's radius in the x-y plane from `from` towards
    // `to`; each hit fills the next result. Stops after the result at index `limit` (the caller's
    // maximum of collision shapes) and at the end of `results`. Returns the results filled.
    virtual int BatchIntersect(const dynamic_array<BatchedRaycast>& rays, dynamic_array<BatchedRaycastResult>& results,
                               unsigned layerMask, int limit)
    {
        return 0;
    }
};
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);

// Triggers in a 3D query: 0 the physics settings decide, 1 never, 2 always.
enum QueryTriggerInteraction : int
{
    kQueryTriggerInteractionUseGlobal = 0,
    kQueryTriggerInteractionIgnore = 1,
    kQueryTriggerInteractionCollide = 2,
};

// The hit of a 3D ray query. The script RaycastHit has the same fields with the collider's script
// object in the last; its 44 bytes are the 32-bit layout, here the pointer takes its host size.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int faceID = -1;         // the triangle in a mesh collider's cooked list, else -1
    float distance = 0;
    Vector2f textureCoord;   // barycentric u, v on a mesh triangle
    Collider* collider = nullptr;
};
static_assert(offsetof(RaycastHit, collider) == 40, "the script layout of RaycastHit");
static_assert(sizeof(RaycastHit) == (sizeof(void*) == 4 ? 44 : 48), "the script layout of RaycastHit");

// The 3D ray queries: null when the physics module is absent. Slots in order: BatchIntersect,
// Raycast, RaycastAll, GetGameObjectForRaycastHit.
class IRaycast
{
public:
    virtual ~IRaycast() {}
    // Every ray of the batch against the colliders overlapping the batch's bounds (at most
    // maxCandidates of them); results, one per ray with a hit, from the first slot on. Never
    // triggers. Read-only: safe from job threads between steps.
    virtual int BatchIntersect(const BatchedRaycast* raycasts, int count, BatchedRaycastResult* results,
                               unsigned layerMask, bool includeDynamic, int maxCandidates,
                               int queryTriggerInteraction, bool acceptInside) const
    {
        return 0;
    }
    // The first hit of the ray (unit direction) within distance on the layers of mask.
    virtual bool Raycast(const Ray& ray, float distance, int mask, int queryTriggerInteraction, RaycastHit& hit)
    {
        return false;
    }
    // Every hit of the ray, appended to `out` in the order found.
    virtual void RaycastAll(const Ray& ray, float distance, int mask, int queryTriggerInteraction,
                            std::vector<RaycastHit>& out)
    {
    }
    // The hit collider's body's game object, else the collider's; null without a collider.
    virtual Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit& hit) { return nullptr; }

    // The box around every start and end point of the batch; empty (min +inf, max -inf) for none.
    static MinMaxAABB ComputeBatchAABB(const BatchedRaycast* rays, int count);
    // True at the first box that overlaps the box of the ray's segment (inclusive test).
    static bool IntersectAny(const BatchedRaycast& ray, const AABB* boxes, int count);
};
IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* raycast);

namespace TextRendering
{
class Font;
class TextMeshGenerator;

// The text module as the immediate-mode GUI reaches it. The five operations come first, in this
// slot order; each forwards to the text mesh cache or the font.
class ITextRendering
{
public:
    // The cached laid-out text for the settings (font null: the built-in one); null without a font.
    virtual TextMeshGenerator* TMGenGet(const UTF16String& text, Font* font, int anchor, int alignment, float width,
                                        float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, float pixelsPerPoint, int fontSize, int fontStyle) const
    {
        return nullptr;
    }
    virtual Vector2f TMGenGetCursorPosition(TextMeshGenerator* generator, const Rectf& rect, int index) const
    {
        return Vector2f(0.0f, 0.0f);
    }
    virtual int TMGenGetCursorIndexAtPosition(TextMeshGenerator* generator, const Rectf& rect,
                                              const Vector2f& position) const
    {
        return 0;
    }
    virtual void TMGenFlush() const {}
    // How many leading characters fit the width; -1 when one has no advance.
    virtual int FontGetNumCharactersThatFitWithinWidth(Font* font, const UTF16String& text, float width, int size,
                                                       unsigned style) const
    {
        return 0;
    }

    virtual ~ITextRendering() {}
    // Drops the glyph and text-mesh caches (engine clean-up, before objects are deleted).
    virtual void ReleaseCaches() {}
};
ITextRendering* GetITextRendering();
void SetITextRendering(ITextRendering* module);
}

// Interfaces nobody installs in this system: their getters always answer null.
class IApplication;
class IClusterRenderer;
class ITerrainManager;
class IUmbra;
IApplication* GetIApplication();
IClusterRenderer* GetIClusterRenderer();
ITerrainManager* GetITerrainManager();
IUmbra* GetIUmbra();

class IVRDevice
{
public:
    virtual ~IVRDevice() {}
    virtual bool HandlesFocus() const = 0;
    virtual bool HasLostFocus() const = 0;
};
IVRDevice* GetIVRDevice();

// The pause state the player should take: the argument itself without a VR device (always here).
PlayerPause GetVRPlayerPauseState(PlayerPause pause);
// The same decision for a given device (null: none).
PlayerPause GetVRPlayerPauseState(PlayerPause pause, const IVRDevice* device);
