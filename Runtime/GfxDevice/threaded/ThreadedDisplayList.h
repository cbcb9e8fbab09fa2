#pragma once
// Display lists of the threaded device: a stretch of commands recorded once by the client
// (BeginRecording ... EndRecording) and replayed by the worker as often as it is called. Each call
// refreshes the list's patch points (the shader values that came from the global sheet, the
// built-in values or nowhere) from the sheet it is given and the client's current built-in values:
// a serialising client writes the fresh values behind the call command and the worker copies them
// into the list's bytes; otherwise they are written into the bytes here and the worker replays
// them on this thread.
//
//   client.BeginRecording();
//   client.SetShadersMainThread(variants, &material, &global);
//   client.DrawBuffers(...);
//   GfxDisplayList* list = nullptr;
//   if (client.EndRecording(&list, global))   // the commands ran once already
//       list->Call(otherGlobal);              // and again, with otherGlobal's values patched in
//   if (list) list->Release(kMemGfxDevice);

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

class GfxCommandReader;
class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;
struct BuiltinShaderParamValues;
struct DisplayListContext;

// What EndRecording hands out: a reference-counted list the caller releases (label kMemGfxDevice).
class GfxDisplayList : public ThreadSharedObject
{
public:
    // Replays the list through the current device, which must be the client that recorded it.
    virtual void Call(const ShaderPropertySheet& sheet) = 0;
};

// The bytes a patch point of each kind receives.
inline constexpr uint32_t kGfxPatchValueSizes[GfxPatchInfo::kKindCount] = {4, 16, 64, sizeof(GfxTextureParam), 4};

// One current value of a patch point into destination (the kind's size): from the built-in values
// for a built-in name, else from the sheet at the recorded source offset (when it lies inside the
// sheet's values), else by the name among the sheet's properties of the kind, else the default
// (0, the zero vector, the identity, an all-zero texture parameter, buffer 0).
void PatchFloatProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                        const ShaderPropertySheet& sheet);
void PatchVectorProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                         const ShaderPropertySheet& sheet);
void PatchMatrixProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                         const ShaderPropertySheet& sheet);
void PatchTextureProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                          const ShaderPropertySheet& sheet);
void PatchBufferProperty(const GfxPatch& patch, void* destination, const BuiltinShaderParamValues& builtins,
                         const ShaderPropertySheet& sheet);

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // The recorded bytes and their patch points.
    struct PatchableData
    {
        dynamic_array<unsigned char> bytes{kMemGfxDevice};
        GfxPatchInfo patches;

        // For each kind with patch points (float, vector, matrix, texture, buffer): one block of
        // their current values, in patch order, without a count.
        void WriteParameters(ThreadedStreamBuffer& stream, const ShaderPropertySheet& sheet,
                             const BuiltinShaderParamValues& builtins) const;
        // The current values straight into the bytes.
        void PatchImmediate(const ShaderPropertySheet& sheet, const BuiltinShaderParamValues& builtins);
        // The bytes WriteParameters wrote.
        uint32_t ParameterBytes() const;
        // Whether a value of the kind fits at the patch's offset inside the bytes.
        bool Fits(const GfxPatch& patch, int kind) const;
    };

    // A copy of the recorded bytes and of the context's patch points, flags and stencil reference;
    // takes over the references the context holds on lists it called.
    ThreadedDisplayList(const void* data, uint32_t size, DisplayListContext& context);
    ~ThreadedDisplayList() override;

    void Call(const ShaderPropertySheet& sheet) override;

    // Worker side of a call: reads the values WriteParameters wrote and copies each to its patch
    // point (a point outside the bytes is skipped with an error); with apply false they are only
    // read. False when the stream could not give them.
    bool Patch(GfxCommandReader& reader, bool apply = true);

    const PatchableData& GetPatchableData() const { return m_Data; }
    PatchableData& GetPatchableData() { return m_Data; }
    const unsigned char* GetData() const { return m_Data.bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Data.bytes.size()); }
    bool HasSetShaders() const { return m_HasSetShaders; }
    const bool* GetShadersActive() const { return m_ShadersActive; }
    int GetStencilRefWhenSkipped() const { return m_StencilRefWhenSkipped; }

    // The one way to make a list: under kMemGfxDevice, 16-byte aligned.
    static ThreadedDisplayList* Create(const void* data, uint32_t size, DisplayListContext& context);

private:
    PatchableData m_Data;
    bool m_HasSetShaders;
    bool m_ShadersActive[kShaderTypeCount];
    int m_StencilRefWhenSkipped;
    // Lists called while this one was recorded: held for as long as this one can replay them.
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
