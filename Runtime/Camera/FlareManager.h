#pragma once
// FlareManager: the lens flares of lights and the cameras that draw them. Lights keep one entry
// each through the light hooks; a camera whose game object has an enabled FlareLayer keeps one
// visibility value per entry, faded in and out by jobs of ray casts every frame it draws flares.
// The quads of all drawn flares are written by geometry jobs into one dynamic-buffer chunk and
// drawn a texture at a time. The tables are main-thread only; the jobs touch their own blocks.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/FlareGeometry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Texture;
class ShaderPassContext;
namespace Korvo
{
class Material;
}

// What the renderer reads of a flare asset.
struct Flare
{
    std::vector<FlareElement> elements;
    PPtr<Texture> flareTexture;
    int32_t textureLayout = 0;
    bool useFog = false;
};

class FlareManager
{
public:
    enum
    {
        kFlaresPerUpdateJob = 10,
        kElementsPerGeometryJob = 64,
        kVerticesPerElement = 4,
        kVertexChannels = 0x0D, // position, colour, texture coordinate 0
        kVertexStride = 24,
    };

    struct FlareEntry
    {
        ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
        Vector3f position = Vector3f(0, 0, 0);
        // A copy of the asset's renderer fields, at most kElementsPerGeometryJob elements.
        Flare flare;
        bool hasFlare = false;
        uint32_t layers = ~0u;
        uint32_t ignoreLayers = ~0u;
        float brightness = 0.0f;
        float fadeSpeed = 3.0f;
        bool infinite = false;
        bool used = true;
        // The asset last clamped for this entry, so each oversized flare warns once.
        const Flare* clampedSource = nullptr;
    };

    // One visibility job: up to kFlaresPerUpdateJob flares of the current camera.
    struct UpdateData
    {
        const FlareEntry* entries[kFlaresPerUpdateJob];
        float* visibility[kFlaresPerUpdateJob];
        Vector3f viewportPoints[kFlaresPerUpdateJob];
        int32_t count;
        float farClip;
        Vector3f cameraPosition;
        float deltaTime; // read on the main thread: the jobs do not read the time manager
    };

    // One geometry job: the elements of whole flares, at most kElementsPerGeometryJob.
    struct GeometryJob
    {
        GeometryJobData geometry;
        FlareElement elements[kElementsPerGeometryJob];
        float brightness[kElementsPerGeometryJob];
        ColorRGBAf lightColors[kElementsPerGeometryJob];
        int32_t layouts[kElementsPerGeometryJob];
        Vector3f positions[kElementsPerGeometryJob];
        Vector2f halfTexels[kElementsPerGeometryJob];
        int32_t elementCount;
        int32_t quadCount;
        bool linear;
    };

    FlareManager() = default;
    FlareManager(const FlareManager&) = delete;
    FlareManager& operator=(const FlareManager&) = delete;

    int AddFlare();
    // Null flare: the entry keeps drawing nothing until it gets one. A flare of more than
    // kElementsPerGeometryJob elements keeps the first ones, with one warning.
    void UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool infinite, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers);
    void DeleteFlare(int handle);

    // (Re)registers the camera with every visibility value 0.
    void AddCamera(const Camera& camera);
    void RemoveCamera(int cameraInstanceID);

    // The visibility fades of the render manager's current camera.
    void Update();
    // Update and draw for the current camera; nothing without the flare material.
    void RenderFlares(ShaderPassContext& passContext);

    static void UpdateFunction(UpdateData* data);
    static void RenderGeometryJob(GeometryJobData* job);

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // The camera's visibility values, null when it is not registered.
    const std::vector<float>* GetVisibility(const Camera& camera) const;
    const std::vector<float>* GetVisibility(int cameraInstanceID) const;

    // The flare material, made on first use from "Hidden/Internal-Flare"; null while the shader is missing.
    static Korvo::Material* LoadFlareMaterial();

private:
    std::map<int, std::vector<float>> m_Cameras; // by camera instance ID
    std::vector<FlareEntry> m_Entries;
};

FlareManager& GetFlareManager();
// Points the lights' flare hooks and the cameras' flare-layer hook at the manager (graphics
// start-up); the uninstall also destroys the manager.
void InstallFlareManager();
void UninstallFlareManager();

// FlareLayer (class 124): a camera whose game object has an enabled one draws lens flares.
class FlareLayer : public Behaviour
{
    KORVO_DECLARE_OBJECT(FlareLayer, Behaviour, 124)
    KORVO_DECLARE_SERIALIZE
public:
    FlareLayer(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~FlareLayer() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    int m_CameraID = 0; // the camera registered by AddToManager
};

void RegisterClass_FlareLayer();
