#pragma once
// The engine side of the internal calls of the script WWW, the coroutine wait for a yielded WWW,
// and the image decoding its texture property loads a body with.

#include "Runtime/ScriptApi/WWW.h"

#include "Runtime/Scripting/ScriptingBindings.h"

#include <cstddef>
#include <cstdint>

class Texture2D;

namespace ReravUveruv
{
void WWW_CUSTOM_InitWWW(ScriptingObject* self, ScriptingString* url, ScriptingArray* postData, ScriptingArray* iHeaders);
void WWW_CUSTOM_INTERNAL_CALL_WWW(ScriptingObject* self, ScriptingString* url, Hash128& hash, uint32_t crc);
void WWW_CUSTOM_DestroyWWW(ScriptingObject* self, ScriptingBool cancel);
// Blocks the calling thread until the transport has completed the request on its own thread.
void WWW_CUSTOM_BlockUntilDone(ScriptingObject* self);
ScriptingBool WWW_Get_Custom_PropIsDone(ScriptingObject* self);
float WWW_Get_Custom_PropProgress(ScriptingObject* self);
int32_t WWW_Get_Custom_PropBytesDownloaded(ScriptingObject* self);
int32_t WWW_Get_Custom_PropSize(ScriptingObject* self);
ScriptingString* WWW_Get_Custom_PropUrl(ScriptingObject* self);
ScriptingString* WWW_Get_Custom_PropError(ScriptingObject* self);
ScriptingString* WWW_Get_Custom_PropResponseHeadersString(ScriptingObject* self);
ScriptingArray* WWW_Get_Custom_PropBytes(ScriptingObject* self);
ScriptingObject* WWW_CUSTOM_GetTexture(ScriptingObject* self, ScriptingBool markNonReadable);
ScriptingObject* WWW_Get_Custom_PropAssetBundle(ScriptingObject* self);
}

// The message every instance call but DestroyWWW raises with on a disposed WWW.
extern const char* const kWWWDisposedMessage;

// Lets a coroutine yield a script WWW: it resumes in the first frame after the request is done; a
// disposed one is never waited for. Installed with the internal calls.
void InstallWWWCoroutineHooks();

// The image decoder the texture property loads a complete body with: texture, bytes, length,
// compression (0 none) and whether the texture is made non-readable; true on success. Data that does
// not decode leaves the texture's placeholder image. The texture module installs it; without one the
// texture keeps its placeholder.
using MemoryBufferTextureLoader = bool (*)(Texture2D& texture, const uint8_t* bytes, size_t length, int compression,
                                           bool markNonReadable);
void SetMemoryBufferTextureLoader(MemoryBufferTextureLoader loader);
