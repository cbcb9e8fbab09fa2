#pragma once
// The graphics device as the player and the shell use it at start-up and around frames, with the
// GPU check and global shader refresh of the shader layer. The graphics layer installs its device
// factory with SetGfxDeviceFactory; until then InitializeGfxDevice creates the null device, which draws
// nothing and presents through the shell's present callback.

class GfxDevice
{
public:
    virtual ~GfxDevice() {}
    virtual void BeginFrameStats() {}
    virtual void ResetFrameStats() {}
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void PresentFrame();
    virtual void FinishRendering() {}
    // The shader layer's GPU check: an error text, empty when supported.
    virtual const char* CheckGPUSupported() { return ""; }
    virtual void UpdateGlobalShaderProperties(float time) {}

    // The frame's device steps. Present mode 0 presents at the start of the next frame, 1 right
    // after drawing (every back end of this system).
    enum PresentMode
    {
        kPresentBeforeUpdate = 0,
        kPresentAfterDraw = 1,
    };
    virtual PresentMode GetPresentMode() { return kPresentAfterDraw; }
    virtual bool IsValidState() { return true; }
    // True when the device is usable again.
    virtual bool HandleInvalidState() { return true; }
    virtual bool IsInsideFrame() { return false; }
    virtual void SetInvertProjectionMatrix(bool) {}
    virtual void SetDisplayTarget(unsigned) {}
    virtual void SetStereoTarget(int) {}
    virtual void EndGeometryJobFrame() {}
    virtual void SwapDynamicVBOBuffers(int) {}
    virtual bool GetSRGBWrite() { return false; }
    virtual void SetSRGBWrite(bool) {}
};

typedef GfxDevice* (*GfxDeviceFactory)(unsigned flags);
void SetGfxDeviceFactory(GfxDeviceFactory factory); // null: the null device

// Creates the device (null on failure); the device stays until DestroyGfxDevice.
GfxDevice* InitializeGfxDevice(unsigned flags);
void DestroyGfxDevice();
bool IsGfxDevice();
GfxDevice& GetGfxDevice();

// The shell's present callback, called by PresentFrame.
void SetGfxPresentCallback(void (*callback)(const void* params));
