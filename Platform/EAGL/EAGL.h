#pragma once
// Contexts, share groups and layer-backed renderbuffers over EGL's surfaceless platform.
//
// Implements:
//   - EAGLContext: an OpenGL ES context created for API 2 or 3, alone or in a share group. The
//     driver may give a newer context than asked for; API() and HasExtension() answer for the
//     version that was asked, so an ES 2 caller sees ES 2 capabilities.
//   - The current context of the thread (SetCurrentContext / CurrentContext).
//   - CAEAGLLayer: the layer a view shows. With no window system the layer owns the screen's
//     pixels as renderbuffer storage; RenderbufferStorageFromDrawable gives the bound renderbuffer
//     that storage, PresentRenderbuffer shows it (counted), ReadPixels reads what was shown.
// Objects are reference counted (RefCounted).

#include "Platform/Foundation/RefCounted.h"

#include <cstdint>
#include <string>
#include <vector>

enum EAGLRenderingAPI : int
{
    kEAGLRenderingAPIOpenGLES2 = 2,
    kEAGLRenderingAPIOpenGLES3 = 3,
};

// The drawable colour formats a layer accepts.
extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

// Whether the EGL surfaceless platform is usable; when not, why (for test skips and the log).
bool EAGLIsAvailable(std::string* reason = nullptr);

class EAGLSharegroup : public RefCounted
{
public:
    static int LiveCount();

private:
    friend class EAGLContext;
    EAGLSharegroup();
    ~EAGLSharegroup() override;
    void* m_ShareContext = nullptr; // the first context of the group; every later one shares with it
    int m_Contexts = 0;
};

class CAEAGLLayer;

class EAGLContext : public RefCounted
{
public:
    // Null (with a log line) when the API is not 2 or 3 or the driver refuses the context.
    static EAGLContext* Create(EAGLRenderingAPI api, EAGLSharegroup* sharegroup = nullptr);

    EAGLRenderingAPI API() const { return m_API; }
    EAGLSharegroup* sharegroup() const { return m_Sharegroup; }
    // The extensions the context offers for its requested API.
    bool HasExtension(const char* name) const;

    // Makes the context current on this thread (null clears it); the current context is retained.
    static bool SetCurrentContext(EAGLContext* context);
    static EAGLContext* CurrentContext();

    // Gives the renderbuffer bound to GL_RENDERBUFFER the layer's pixels as storage; a null layer
    // detaches the storage. False when this context is not current, no renderbuffer is bound, or
    // the layer's size or colour format cannot back a renderbuffer.
    bool RenderbufferStorageFromDrawable(unsigned target, CAEAGLLayer* layer);
    // Shows the bound renderbuffer on its layer. False when it has no layer storage.
    bool PresentRenderbuffer(unsigned target);

    static int LiveCount();

private:
    EAGLContext() = default;
    ~EAGLContext() override;

    EAGLRenderingAPI m_API = kEAGLRenderingAPIOpenGLES2;
    EAGLSharegroup* m_Sharegroup = nullptr;
    void* m_Context = nullptr;
    std::vector<std::string> m_Extensions;
};

class CAEAGLLayer : public RefCounted
{
public:
    static CAEAGLLayer* Create() { return new CAEAGLLayer(); }

    // Bounds in points and pixels per point; the storage size is their product, rounded.
    float boundsWidth = 0, boundsHeight = 0;
    float contentsScale = 1.0f;
    bool opaque = false;
    // Drawable properties.
    bool retainedBacking = false;
    std::string colorFormat = kEAGLColorFormatRGBA8;

    int PixelWidth() const;
    int PixelHeight() const;
    // The renderbuffer holding the layer's pixels (0 when none) and how often it was presented.
    unsigned StorageRenderbuffer() const { return m_Renderbuffer; }
    int PresentCount() const { return m_Presents; }
    // Reads the storage's pixels (RGBA8, bottom row first) with the given context current; false
    // without storage.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

    static int LiveCount();

private:
    friend class EAGLContext;
    CAEAGLLayer();
    ~CAEAGLLayer() override;
    unsigned m_Renderbuffer = 0;
    const EAGLSharegroup* m_Sharegroup = nullptr; // of the renderbuffer's names
    int m_Presents = 0;
};
