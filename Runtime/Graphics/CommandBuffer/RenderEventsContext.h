#pragma once
// The command buffers of a camera's or a light's event points: one list per event, run in list
// order when the render loop reaches that point. A listing holds one reference to its buffer.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <vector>

class ShaderPassContext;

// Where a camera runs its events.
enum RenderCameraEvent
{
    kRenderCameraEventBeforeDepthTexture = 0,
    kRenderCameraEventAfterDepthTexture,
    kRenderCameraEventBeforeDepthNormalsTexture,
    kRenderCameraEventAfterDepthNormalsTexture,
    kRenderCameraEventBeforeGBuffer,
    kRenderCameraEventAfterGBuffer,
    kRenderCameraEventBeforeLighting,
    kRenderCameraEventAfterLighting,
    kRenderCameraEventBeforeFinalPass,
    kRenderCameraEventAfterFinalPass,
    kRenderCameraEventBeforeForwardOpaque,
    kRenderCameraEventAfterForwardOpaque,
    kRenderCameraEventBeforeImageEffectsOpaque,
    kRenderCameraEventAfterImageEffectsOpaque,
    kRenderCameraEventBeforeSkybox,
    kRenderCameraEventAfterSkybox,
    kRenderCameraEventBeforeForwardAlpha,
    kRenderCameraEventAfterForwardAlpha,
    kRenderCameraEventBeforeImageEffects,
    kRenderCameraEventAfterImageEffects,
    kRenderCameraEventAfterEverything,
    kRenderCameraEventBeforeReflections,
    kRenderCameraEventAfterReflections,
    kRenderCameraEventCount // 23
};

// Where a light runs its events.
enum RenderLightEvent
{
    kRenderLightEventBeforeShadowMap = 0, // the shadow map is set and cleared, its casters not drawn
    kRenderLightEventAfterShadowMap,
    kRenderLightEventBeforeScreenspaceMask,
    kRenderLightEventAfterScreenspaceMask,
    kRenderLightEventCount // 4
};

class RenderEventsContext
{
public:
    explicit RenderEventsContext(int count) : m_Lists(count > 0 ? size_t(count) : 0) {}
    // Each listed buffer is copied into a new buffer; null entries stay null.
    RenderEventsContext(const RenderEventsContext& other);
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;
    // Frees the lists; the buffers keep the references the lists held.
    ~RenderEventsContext() = default;

    int GetEventCount() const { return int(m_Lists.size()); }
    // The event's list; an event outside the context has an empty list that nothing keeps.
    dynamic_array<RenderingCommandBuffer*>& GetCommandBuffers(int event);
    const dynamic_array<RenderingCommandBuffer*>& GetCommandBuffers(int event) const;
    // Lists the buffer at the event (taking a reference); false for an event outside the context.
    bool AddCommandBuffer(int event, RenderingCommandBuffer* buffer);

    // Runs the event's buffers in list order (nothing for an event outside the context).
    void ExecuteCommandBuffers(int event, ShaderPassContext& passContext) const;
    // Drops one reference of each of the event's buffers and empties its list.
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    // Every buffer of every event returns its temporary render textures.
    void ReleaseTempRTs() const;

private:
    std::vector<dynamic_array<RenderingCommandBuffer*>> m_Lists;
};
