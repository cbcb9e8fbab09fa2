#pragma once
// Wind zones and the process-wide list of them (WindManager). A zone blows along its transform's z
// axis everywhere (directional) or outwards from its position within a radius (spherical). The
// wind zone component that fills the list lives outside this code: what is here reads zones only.
// The list must not change while a frame's particle update runs.

#include "Runtime/Containers/List.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Transform;

class WindZone
{
public:
    enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    };

    explicit WindZone(Transform* inTransform = nullptr) : transform(inTransform), m_Node(this) {}
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;

    // The zone's wind for a world box: direction in xyz, strength in w. False (out untouched) for a
    // spherical zone that does not reach the box; the reach decides, it does not weaken the wind.
    bool ComputeWindVector(const AABB& box, Vector4f& out) const;
    ListNode<WindZone>& GetNode() { return m_Node; }

    Transform* transform;
    int mode = Directional;
    float radius = 20.0f;
    float strength = 1.0f;
    float pulseMagnitude = 0.5f;
    float pulseFrequency = 0.01f;

private:
    ListNode<WindZone> m_Node;
};

class WindManager
{
public:
    static WindManager& GetInstance();
    List<WindZone>& GetList() { return m_Zones; }
    // Links the zone at the end of the list (or unlinks it); a zone is in the list at most once.
    void AddZone(WindZone& zone) { m_Zones.push_back(zone.GetNode()); }
    static void RemoveZone(WindZone& zone) { zone.GetNode().RemoveFromList(); }

private:
    List<WindZone> m_Zones;
};

// The sum of the wind vectors (direction x strength) of every zone of the mode that reaches the box.
Vector3f ComputeAccumulatedWindVector(const AABB& box, WindZone::WindZoneMode mode);
