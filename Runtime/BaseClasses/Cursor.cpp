#include "Runtime/BaseClasses/Cursor.h"

#include <cmath>

namespace Cursors
{
namespace
{
KorvoCursorManager* s_Manager = nullptr;

KorvoCursorManager& Manager()
{
    if (s_Manager == nullptr)
        s_Manager = new KorvoCursorManager();
    return *s_Manager;
}

KorvoCursor<int> MakeCursor(Object& texture, float x, float y)
{
    KorvoCursor<int> cursor;
    cursor.textureInstanceID = texture.GetInstanceID();
    cursor.hotspotX = x;
    cursor.hotspotY = y;
    return cursor;
}
}

void InitializeCursors(Object* cursor, float hotspotX, float hotspotY)
{
    KorvoCursorManager& manager = Manager();
    if (cursor == nullptr)
        return;
    manager.defaultCursor = MakeCursor(*cursor, hotspotX, hotspotY);
    manager.currentCursor = manager.defaultCursor;
    manager.hasDefaultCursor = true;
}

void SetCursor(Object* cursor, float hotspotX, float hotspotY, CursorMode)
{
    KorvoCursorManager& manager = Manager();
    if (cursor == nullptr)
    {
        manager.currentCursor = manager.defaultCursor;
        return;
    }
    const int key = cursor->GetInstanceID();
    auto found = manager.cache.find(key);
    if (found != manager.cache.end() && std::fabs(found->second.hotspotX - hotspotX) <= 1e-6f &&
        std::fabs(found->second.hotspotY - hotspotY) <= 1e-6f)
    {
        manager.currentCursor = found->second;
        return;
    }
    manager.cache[key] = MakeCursor(*cursor, hotspotX, hotspotY);
    manager.currentCursor = manager.cache[key];
}

void CleanupCursors()
{
    delete s_Manager;
    s_Manager = nullptr;
}

const KorvoCursorManager* GetCursorManagerIfExists()
{
    return s_Manager;
}
}
