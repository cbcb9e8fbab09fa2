// The scene: a Bullet world stepped as one task on the dispatcher, with the pair filter run in the
// broad phase and reports found by diffing the touching shape pairs after each step.
#include "Platform/PhysX/PxPhysics.h"

#include "Platform/PhysX/PxBullet.h"

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
using namespace bullet;

PxShape* TriggerShape(const btCollisionObject* o)
{
    return o->getUserIndex() == kTriggerObject ? static_cast<PxShape*>(o->getUserPointer()) : nullptr;
}
PxRigidActor* ActorOf(const btCollisionObject* o)
{
    if (o->getUserIndex() == kActorObject)
        return static_cast<PxRigidActor*>(o->getUserPointer());
    if (PxShape* s = TriggerShape(o))
        return s->getActor();
    return nullptr;
}
} // namespace

struct PxScene::StepTask : PxBaseTask
{
    explicit StepTask(PxScene& s) : scene(s) {}
    void run() override { scene.Step(); }
    void release() override
    {
        PxLightCpuTask* completion = scene.m_Completion;
        if (completion)
            completion->removeReference();
        std::lock_guard<std::mutex> lock(scene.m_Mutex);
        scene.m_StepDone = true;
        scene.m_Done.notify_all();
    }
    const char* getName() const override { return "PxScene.step"; }
    PxScene& scene;
};

// Runs the pair filter when the broad phase finds a new pair.
struct PxScene::PairFilter : btOverlapFilterCallback
{
    explicit PairFilter(PxScene& s) : scene(s) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        PxRigidActor* a0 = ActorOf(o0);
        PxRigidActor* a1 = ActorOf(o1);
        if (!a0 || !a1 || a0 == a1)
            return false;
        PxShape* t0 = TriggerShape(o0);
        PxShape* t1 = TriggerShape(o1);
        if (t0 && t1)
            return false;
        // Pairs without a moving body are never looked at, except a trigger against a kinematic body.
        const bool moving0 = a0->CanCollide(), moving1 = a1->CanCollide();
        if (!moving0 && !moving1)
        {
            const bool kinematicTrigger = (t0 || t1) && (a0->getType() == PxActorType::eRIGID_DYNAMIC ||
                                                         a1->getType() == PxActorType::eRIGID_DYNAMIC);
            if (!kinematicTrigger)
                return false;
        }
        // Keep the pair when any two of its shapes may touch.
        std::vector<PxShape*> s0 = t0 ? std::vector<PxShape*>{t0} : a0->m_Children;
        std::vector<PxShape*> s1 = t1 ? std::vector<PxShape*>{t1} : a1->m_Children;
        for (PxShape* x : s0)
            for (PxShape* y : s1)
            {
                PxU32 flags = 0;
                if (scene.Filter(x, y, flags) == PxFilterFlag::eDEFAULT)
                    return true;
            }
        return false;
    }
    PxScene& scene;
};

struct PxScene::BulletParts
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<PairFilter> filter;
};

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics), m_Shader(desc.filterShader), m_Dispatcher(desc.cpuDispatcher), m_Flags(desc.flags),
      m_Gravity(desc.gravity), m_Parts(std::make_unique<BulletParts>())
{
    m_World = std::make_unique<btDiscreteDynamicsWorld>(&m_Parts->dispatcher, &m_Parts->broadphase,
                                                        &m_Parts->solver, &m_Parts->configuration);
    m_Parts->filter = std::make_unique<PairFilter>(*this);
    m_World->getPairCache()->setOverlapFilterCallback(m_Parts->filter.get());
    m_World->setGravity(ToBt(m_Gravity));
    m_World->getSolverInfo().m_restitutionVelocityThreshold = m_BounceThreshold;
    m_StepTask = std::make_unique<StepTask>(*this);
}

PxScene::~PxScene()
{
    fetchResults(true);
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    m_World.reset();
}

void PxScene::release() { delete this; }

void PxScene::setGravity(const PxVec3& g)
{
    if (!g.isFinite())
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxScene::setGravity: not finite");
        return;
    }
    m_Gravity = g;
    m_World->setGravity(ToBt(g));
    for (PxRigidActor* a : m_Actors)
        if (a->getType() == PxActorType::eRIGID_DYNAMIC && a->m_DisableGravity)
            a->m_Body->setGravity(btVector3(0, 0, 0));
}

PxU32 PxScene::Filter(const PxShape* a, const PxShape* b, PxU32& pairFlags) const
{
    pairFlags = PxPairFlag::eRESOLVE_CONTACTS | PxPairFlag::eDETECT_DISCRETE_CONTACT;
    if (!m_Shader)
        return PxFilterFlag::eDEFAULT;
    PxU32 attr0 = (a->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) ? kPxFilterObjectFlagTrigger : 0;
    PxU32 attr1 = (b->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) ? kPxFilterObjectFlagTrigger : 0;
    pairFlags = 0;
    return m_Shader(attr0, a->getSimulationFilterData(), attr1, b->getSimulationFilterData(), pairFlags);
}

void PxScene::AddToWorld(PxRigidActor& actor)
{
    if (!actor.m_InWorld && actor.m_Compound->getNumChildShapes() > 0)
    {
        m_World->addRigidBody(actor.m_Body.get());
        actor.m_InWorld = true;
        actor.ApplyBodyMass();
        if (actor.getType() == PxActorType::eRIGID_DYNAMIC && actor.m_DisableGravity)
            actor.m_Body->setGravity(btVector3(0, 0, 0));
    }
}

void PxScene::RemoveFromWorld(PxRigidActor& actor)
{
    if (actor.m_InWorld)
    {
        m_World->removeRigidBody(actor.m_Body.get());
        actor.m_InWorld = false;
    }
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (actor.m_Scene)
    {
        m_Physics->error(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: the actor is already in a scene");
        return;
    }
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    AddToWorld(actor);
    for (PxShape* s : actor.m_Shapes)
        if (s->m_TriggerObject)
            m_World->addCollisionObject(s->m_TriggerObject.get());
    actor.SyncTriggers();
    if (actor.CanCollide())
        actor.m_Body->activate(true);
}

void PxScene::removeActor(PxRigidActor& actor, bool wakeOnLostTouch)
{
    if (actor.m_Scene != this)
        return;
    // Bodies resting on it move on.
    if (wakeOnLostTouch)
    {
        btDispatcher& d = m_Parts->dispatcher;
        for (int i = 0; i < d.getNumManifolds(); ++i)
        {
            btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            const btCollisionObject* other = nullptr;
            if (ActorOf(m->getBody0()) == &actor)
                other = m->getBody1();
            else if (ActorOf(m->getBody1()) == &actor)
                other = m->getBody0();
            if (other && other->getUserIndex() == kActorObject)
                const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
    for (PxShape* s : actor.m_Shapes)
    {
        ShapeRemoved(s);
        if (s->m_TriggerObject)
            m_World->removeCollisionObject(s->m_TriggerObject.get());
    }
    RemoveFromWorld(actor);
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), &actor), m_Actors.end());
    actor.m_Scene = nullptr;
    actor.ApplyBodyMass();
}

PxU32 PxScene::getNbActors(PxU32 typeMask) const
{
    return PxU32(std::count_if(m_Actors.begin(), m_Actors.end(),
                               [typeMask](PxRigidActor* a) { return (PxU32(a->getType()) & typeMask) != 0; }));
}

PxU32 PxScene::getActors(PxU32 typeMask, PxRigidActor** out, PxU32 capacity, PxU32 start) const
{
    PxU32 seen = 0, n = 0;
    for (PxRigidActor* a : m_Actors)
        if (PxU32(a->getType()) & typeMask)
        {
            if (seen++ >= start && n < capacity)
                out[n++] = a;
        }
    return n;
}

void PxScene::simulate(float dt, PxLightCpuTask* completion)
{
    if (m_Simulating)
    {
        m_Physics->error(PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: the previous step was not fetched");
        return;
    }
    if (!std::isfinite(dt) || dt <= 0)
    {
        m_Physics->error(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: the step must be positive");
        return;
    }
    m_Dt = dt;
    m_Completion = completion;
    if (completion)
        completion->addReference();
    m_StepDone = false;
    m_Simulating = true;
    if (m_Dispatcher)
        m_Dispatcher->submitTask(*m_StepTask);
    else
    {
        m_StepTask->run();
        m_StepTask->release();
    }
}

void PxScene::Step()
{
    PxU32 iterations = 1;
    for (PxRigidActor* a : m_Actors)
    {
        a->SyncTriggers();
        if (a->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        iterations = std::max(iterations, a->m_PosIters);
        // A kinematic body reaches its target at the end of the step; Bullet takes the speed from
        // the move.
        if (a->m_Kinematic && a->m_HasTarget)
        {
            a->m_Body->setWorldTransform(ToBt(a->m_Target * a->m_CMassLocal));
            a->m_HasTarget = false;
        }
    }
    btContactSolverInfo& info = m_World->getSolverInfo();
    info.m_numIterations = int(iterations) + 4; // Bullet iterates all bodies together
    info.m_restitutionVelocityThreshold = m_BounceThreshold;
    m_World->stepSimulation(m_Dt, 0);
    for (PxRigidActor* a : m_Actors)
        a->SyncTriggers();
}

bool PxScene::checkResults(bool block)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (block)
        m_Done.wait(lock, [this] { return m_StepDone; });
    return m_StepDone;
}

bool PxScene::fetchResults(bool block)
{
    if (!m_Simulating)
        return true;
    if (!checkResults(block))
        return false;
    m_Simulating = false;
    m_Completion = nullptr;
    CollectReports();
    return true;
}

void PxScene::ShapeRemoved(PxShape* shape)
{
    // Lost reports still waiting for the next fetch must not keep the shape either.
    for (auto& [header, pair] : m_LostOnRemove)
        for (int i = 0; i < 2; ++i)
            if (pair.shapes[i] == shape)
            {
                pair.shapes[i] = nullptr;
                header.actors[i] = nullptr;
                pair.flags |= i == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            }
    for (PxTriggerPair& t : m_LostTriggers)
    {
        if (t.triggerShape == shape)
        {
            t.triggerShape = nullptr;
            t.flags |= PxContactPairFlag::eREMOVED_SHAPE_0;
        }
        if (t.otherShape == shape)
        {
            t.otherShape = nullptr;
            t.flags |= PxContactPairFlag::eREMOVED_SHAPE_1;
        }
    }
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
    {
        if (it->first.first != shape && it->first.second != shape)
        {
            ++it;
            continue;
        }
        const bool first = it->first.first == shape;
        if (it->second.trigger)
        {
            PxTriggerPair t;
            PxShape* a = it->first.first;
            PxShape* b = it->first.second;
            const bool aTrigger = a->getFlags() & PxShapeFlag::eTRIGGER_SHAPE;
            t.triggerShape = aTrigger ? a : b;
            t.otherShape = aTrigger ? b : a;
            t.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
            const bool triggerRemoved = t.triggerShape == shape;
            t.flags = triggerRemoved ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            (triggerRemoved ? t.triggerShape : t.otherShape) = nullptr;
            m_LostTriggers.push_back(t);
        }
        else if (it->second.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            PxContactPairHeader h;
            PxContactPair p;
            h.actors[0] = first ? nullptr : it->first.first->getActor();
            h.actors[1] = first ? it->first.second->getActor() : nullptr;
            p.shapes[0] = first ? nullptr : it->first.first;
            p.shapes[1] = first ? it->first.second : nullptr;
            p.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
            p.flags = first ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            m_LostOnRemove.emplace_back(h, std::move(p));
        }
        it = m_Touching.erase(it);
    }
}

void PxScene::CollectReports()
{
    struct Touch
    {
        std::vector<PxContactPairPoint> points;
    };
    std::map<std::pair<PxShape*, PxShape*>, Touch> now;
    btDispatcher& d = m_Parts->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i)
    {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        PxRigidActor* a0 = ActorOf(o0);
        PxRigidActor* a1 = ActorOf(o1);
        if (!a0 || !a1)
            continue;
        for (int c = 0; c < m->getNumContacts(); ++c)
        {
            const btManifoldPoint& pt = m->getContactPoint(c);
            if (pt.getDistance() > 0.0f)
                continue;
            auto child = [](PxRigidActor* a, const btCollisionObject* o, int index) -> PxShape* {
                if (PxShape* t = TriggerShape(o))
                    return t;
                if (index < 0 || index >= int(a->m_Children.size()))
                    return a->m_Children.size() == 1 ? a->m_Children[0] : nullptr;
                return a->m_Children[index];
            };
            PxShape* s0 = child(a0, o0, pt.m_index0);
            PxShape* s1 = child(a1, o1, pt.m_index1);
            if (!s0 || !s1)
                continue;
            PxContactPairPoint p;
            p.position = FromBt(pt.getPositionWorldOnB());
            p.normal = FromBt(pt.m_normalWorldOnB);
            p.impulse = p.normal * pt.getAppliedImpulse();
            p.separation = pt.getDistance();
            if (s1 < s0)
            {
                std::swap(s0, s1);
                p.normal = p.normal * -1.0f;
                p.impulse = p.impulse * -1.0f;
            }
            now[{s0, s1}].points.push_back(p);
        }
    }

    std::vector<PxTriggerPair> triggers;
    std::vector<std::pair<PxContactPairHeader, PxContactPair>> contacts;
    std::swap(contacts, m_LostOnRemove);
    std::swap(triggers, m_LostTriggers);
    auto emitContact = [&](PxShape* a, PxShape* b, PxU32 event, std::vector<PxContactPairPoint> points,
                           PxU32 pairFlags) {
        if (!(pairFlags & event))
            return;
        PxContactPairHeader h;
        h.actors[0] = a->getActor();
        h.actors[1] = b->getActor();
        PxContactPair p;
        p.shapes[0] = a;
        p.shapes[1] = b;
        p.events = event;
        if (pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS)
            p.points = std::move(points);
        contacts.emplace_back(h, std::move(p));
    };
    auto emitTrigger = [&](PxShape* a, PxShape* b, PxU32 status) {
        PxTriggerPair t;
        const bool aTrigger = a->getFlags() & PxShapeFlag::eTRIGGER_SHAPE;
        t.triggerShape = aTrigger ? a : b;
        t.otherShape = aTrigger ? b : a;
        t.status = status;
        triggers.push_back(t);
    };

    std::map<std::pair<PxShape*, PxShape*>, PairState> touching;
    for (auto& [key, touch] : now)
    {
        auto old = m_Touching.find(key);
        PairState state;
        if (old != m_Touching.end())
            state = old->second;
        else
        {
            if (Filter(key.first, key.second, state.pairFlags) != PxFilterFlag::eDEFAULT)
                continue;
            state.trigger = (key.first->getFlags() | key.second->getFlags()) & PxShapeFlag::eTRIGGER_SHAPE;
        }
        touching[key] = state;
        if (state.trigger)
        {
            if (old == m_Touching.end())
                emitTrigger(key.first, key.second, PxPairFlag::eNOTIFY_TOUCH_FOUND);
        }
        else
            emitContact(key.first, key.second,
                        old == m_Touching.end() ? PxPairFlag::eNOTIFY_TOUCH_FOUND : PxPairFlag::eNOTIFY_TOUCH_PERSISTS,
                        std::move(touch.points), state.pairFlags);
    }
    for (auto& [key, state] : m_Touching)
        if (!touching.count(key))
        {
            if (state.trigger)
                emitTrigger(key.first, key.second, PxPairFlag::eNOTIFY_TOUCH_LOST);
            else
                emitContact(key.first, key.second, PxPairFlag::eNOTIFY_TOUCH_LOST, {}, state.pairFlags);
        }
    m_Touching = std::move(touching);

    if (!m_Callback)
        return;
    for (auto& [header, pair] : contacts)
        m_Callback->onContact(header, &pair, 1);
    if (!triggers.empty())
        m_Callback->onTrigger(triggers.data(), PxU32(triggers.size()));
}

} // namespace physx
