#pragma once
// The pool of temporary render textures. Stand-in until the pool itself comes: it hands out a free
// pooled texture of the same size and formats, makes one otherwise (a RenderTexture created from
// code), and records its calls in the stand-in trace ("rt<n>" names the n-th texture it made).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class RenderTexture;

class RenderBufferManager
{
public:
    // A free pooled texture of that description, made when none is free; null for an empty size.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                 unsigned flags, int readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Destroys every pooled texture and starts the trace numbering again (tests, shutdown).
    void Cleanup();
    size_t GetTextureCount() const { return m_Entries.size(); }
    size_t GetFreeCount() const;
    // "rt<n>" of a pooled texture, "null" for none.
    std::string GetTraceName(const RenderTexture* texture) const;

private:
    struct Entry
    {
        RenderTexture* texture;
        RenderTextureFormat requestedFormat;
        bool free;
        std::string traceName;
    };
    std::vector<Entry> m_Entries;
    int m_Made = 0;
};

RenderBufferManager& GetRenderBufferManager();
