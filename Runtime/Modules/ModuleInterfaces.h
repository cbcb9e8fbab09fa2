#pragma once
// Module interfaces: one process-wide pointer per optional module, through which the core calls
// the module. A pointer is installed by its module's set-up and cleared by its clean-up; it is null
// while the module is absent, and every caller skips a null interface. The operations of each
// interface belong to the module that implements it; only those the core calls are declared here.
// The audio interface lives with the player's other services (Runtime/Interfaces/IAudio.h).

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Math/Color.h"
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

class AABB;
class Mesh;
class Matrix4x4f;
namespace Korvo
{
class GameObject;
}

class IPhysics
{
public:
    virtual ~IPhysics() {}
    // Physics meshes baked from a mesh (convex or triangle); null when none could be made.
    virtual void* CreateNxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType)
    {
        return nullptr;
    }
    // A physics mesh from a stream the asset pipeline baked; null when it cannot be read.
    virtual void* CreateNxMeshFromNxStream(bool convex, const void* data, size_t size) { return nullptr; }
    virtual void ReleaseNxTriangleMesh(void* mesh) {}
    virtual void ReleaseNxConvexMesh(void* mesh) {}
    // The script collision object of a 3D contact (null when none can be made).
    virtual ScriptingObject* ConvertContactToZamo(void* contact) { return nullptr; }
    // The skinned cloth attached to a game object, or null.
    virtual void* GetSkinnedCloth(Korvo::GameObject& gameObject) { return nullptr; }
    // Skinned positions, normals and tangents (null when not skinned) with their stride.
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(void* cloth, const void* vertices, const void* normals,
                                                   const void* tangents, int stride, bool initial)
    {
    }
    // The cloth's world bounds; false when it has none.
    virtual bool GetClothWorldBounds(void* cloth, AABB& out) { return false; }
    // The 3D scene's gravity in world space, units per second squared.
    virtual Vector3f GetGravity() { return Vector3f(0.0f, -9.81f, 0.0f); }
};
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);

// The hit of a ray query: where, and the collider (opaque to the caller).
struct RaycastHitRecord
{
    Vector3f point;
    Vector3f normal;
    float distance = 0.0f;
    void* collider = nullptr;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
    // The fixed step of the 2D world, and the frame's move of interpolated bodies between steps.
    virtual void FixedUpdate() {}
    virtual void DynamicUpdate() {}
    // The script object of a 2D collision (null when none can be made).
    virtual ScriptingObject* ConvertCollision2DToScripting(void* collision) { return nullptr; }
    // The first hit of the ray within distance on the layers of mask.
    virtual bool Raycast(const Ray& ray, float distance, int mask, RaycastHitRecord& hit) { return false; }
    virtual Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHitRecord& hit) { return nullptr; }
};
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);

// One ray of a batched query: its segment from start to end.
struct BatchedRaycast
{
    Vector3f from;
    Vector3f to;
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // The first hit of the ray within distance on the layers of mask, triggers as asked.
    virtual bool Raycast(const Ray& ray, float distance, int mask, int queryTriggerInteraction, RaycastHitRecord& hit)
    {
        return false;
    }
    virtual Korvo::GameObject* GetGameObjectForRaycastHit(const RaycastHitRecord& hit) { return nullptr; }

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
