#pragma once
// What the bounds helpers read of a renderer: its cached transform data, two dirty flags and the step
// that refreshes them. A renderer component derives from Korvo::Component (class "Renderer", ID 25)
// and from this class.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer
{
public:
    // Valid after UpdateTransformInfo.
    struct TransformInfo
    {
        Matrix4x4f worldMatrix; // local to world
        AABB worldAABB;
        AABB localAABB;
    };

    virtual ~BaseRenderer() {}

    // Recomputes the cached transform info from the renderer's transform and geometry.
    virtual void UpdateTransformInfo() = 0;

    // Refreshes the cache when either flag is set.
    void UpdateTransformInfoIfDirty()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = false;
            m_BoundsDirty = false;
        }
    }

    // The world box, refreshed first when dirty.
    void GetWorldAABB(AABB& result)
    {
        UpdateTransformInfoIfDirty();
        result = m_TransformInfo.worldAABB;
    }

    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }

    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;

protected:
    TransformInfo m_TransformInfo;
};
