#pragma once
// The shell's rendering choice and the objects it made while choosing: the data context for
// OpenGL ES, the Metal framework and device for Metal. Written by the controller's API choice.

#include <functional>

class EAGLContext;
class MTLDevice;
class MTLCommandQueue;
struct KorvoRenderSurface;

extern int _renderingAPI; // 0 until chosen; then apiOpenGLES2, apiOpenGLES3 or apiMetal

int KorvoSelectedRenderingAPI();
EAGLContext* KorvoGetDataContextEAGL();
const void* KorvoGetMetalBundle(); // non-null once the framework loaded
MTLDevice* KorvoGetMetalDevice();
// The main display's command queue and engine surfaces (null before its record exists).
MTLCommandQueue* KorvoGetMetalCommandQueue();
KorvoRenderSurface* KorvoBackbufferColor();
KorvoRenderSurface* KorvoBackbufferDepth();

// Stores the choice's objects (retained); the previous ones are released.
void KorvoSetRenderingObjects(EAGLContext* dataContext, const void* metalBundle, MTLDevice* metalDevice);
// Forgets the choice, its objects and the display manager's displays (tests).
void ResetRenderingStateForTests();

// [SECTION] The render thread
// With a render thread (threading mode ThreadedClient) the device's context is current on that
// thread alone. The shell's own GPU work, called on the main thread, then runs there, in the order
// of the device's commands: with wait the call returns once it ran, otherwise it runs before the
// device's next command. Without a render thread, or called on it, the work runs at once.
bool KorvoHasRenderThread();
void KorvoRunOnRenderThread(std::function<void()> work, bool wait);
