#pragma once
// The record of one reported contact pair, kept by the physics manager from the step's fetch until
// its messages are sent, and the receiver's view of it that scripts get.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

// One contact point; the normal points from side 1 to side 0.
struct ContactPoint
{
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f point;
    Vector3f normal;
};

struct Collision
{
    static constexpr std::size_t kMaxContacts = 16;

    std::uint32_t events = 0; // the kit's pair events: 4 found, 8 persists, 16 lost
    bool side = false;        // the side whose receiver the message being sent is for
    Rigidbody* rigidbody0 = nullptr;
    Rigidbody* rigidbody1 = nullptr;
    Collider* collider0 = nullptr;
    Collider* collider1 = nullptr;
    Vector3f impulse = Vector3f(0, 0, 0); // sum of the points' impulse vectors
    Vector3f secondSum = Vector3f(0, 0, 0);
    Vector3f relativeVelocity = Vector3f(0, 0, 0); // velocity of actor 0 minus that of actor 1
    std::vector<ContactPoint> contacts;           // at most kMaxContacts, in the kit's order
};

// What the receiver of the record's current side sees: the other side's body and collider, the
// velocity relative to the receiver, and the points with the receiver's collider first.
struct CollisionForReceiver
{
    struct Point
    {
        Vector3f point;
        Vector3f normal;
        int thisColliderID = 0;
        int otherColliderID = 0;
    };
    Vector3f impulse;
    Vector3f relativeVelocity;
    Rigidbody* rigidbody = nullptr;
    Collider* collider = nullptr;
    std::vector<Point> contacts;
};
CollisionForReceiver CollisionForCurrentSide(const Collision& collision);
