#pragma once
// ReflectionProbe (class 215): the capture settings of a reflection probe and its on-demand render
// requests. The probe renderer is not built yet: a scheduled render stays pending (the same render ID
// is returned while it is) until FinishPendingRender. Not serialized yet. Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Color.h"

class ReflectionProbe : public Behaviour
{
    KORVO_DECLARE_OBJECT(ReflectionProbe, Behaviour, 215)
public:
    ReflectionProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Fields written and read directly.
    bool m_HDR = true;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor = ColorRGBAf(0.192157f, 0.301961f, 0.47451f, 0.0f);
    int32_t m_TimeSlicingMode = 0;

    int GetResolution() const { return m_Resolution; }
    // A power of two from 16 to 2048; other values take the nearest one.
    void SetResolution(int resolution);
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int mode) { m_RefreshMode = mode; }
    void SetTimeSlicingMode(int mode) { m_TimeSlicingMode = mode; }

    struct RenderRequest
    {
        int renderID = 0;
        int timeSlicingMode = 0;
        int targetTextureInstanceID = 0; // 0: the probe's own texture
    };
    // Schedules a render into the target (0: the probe's own texture) and returns its render ID; while
    // a render is pending, that render's ID (unless force).
    int ScheduleRender(int timeSlicingMode, int targetTextureInstanceID, bool force);
    const RenderRequest* GetPendingRender() const { return m_HasPendingRender ? &m_Pending : nullptr; }
    void FinishPendingRender() { m_HasPendingRender = false; }

private:
    int m_Resolution = 128;
    int m_Mode = 0;
    int m_RefreshMode = 0;
    RenderRequest m_Pending;
    bool m_HasPendingRender = false;
    static inline int s_NextRenderID = 1;
};

void RegisterClass_ReflectionProbe();
