#pragma once
// The hardware cursor chosen by scripts. No platform cursor is shown here, so the manager only keeps
// the state the script API reads back: the default and current cursor and a cache per texture.

#include "Runtime/BaseClasses/BaseObject.h"

#include <map>

namespace Cursors
{
enum CursorMode
{
    kAutoHardwareCursor = 0,
    kForceSoftwareCursor = 1,
};

template <class Handle>
struct KorvoCursor
{
    Handle platformCursor = 0; // always 0: no platform cursor is created
    int textureInstanceID = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

template <class Cursor>
struct CursorManager
{
    Cursor defaultCursor;
    Cursor currentCursor;
    bool hasDefaultCursor = false;
    // Keyed by the texture's instance ID.
    std::map<int, Cursor> cache;
};

typedef CursorManager<KorvoCursor<int>> KorvoCursorManager;

// `cursor` is the cursor texture (a Texture2D) or null; the hotspot is in texture pixels.
void InitializeCursors(Object* cursor, float hotspotX, float hotspotY);
void SetCursor(Object* cursor, float hotspotX, float hotspotY, CursorMode mode);
void CleanupCursors();
// Null before the first cursor call and after CleanupCursors.
const KorvoCursorManager* GetCursorManagerIfExists();
}
