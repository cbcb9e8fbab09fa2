#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Platform/Box2D/Box2DCompat.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS_INIT(Physics2DSettings, false, &Physics2DSettings::InitializeClass, nullptr,
                           &Physics2DSettings::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Physics2DSettings)

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kMinTuning = 0.0001f;
constexpr float kMaxTuning = 1000000.0f;

// The engine sets its modules up before the classes start: the 2D module's functions are handed
// over when the library is loaded.
struct LinkPhysics2DAtLoad
{
    LinkPhysics2DAtLoad() { LinkPhysics2DModule(); }
} s_LinkPhysics2DAtLoad;

// NaN gives the lower bound.
float ClampTuning(float value, float low, float high) { return value >= low ? std::min(value, high) : low; }
} // namespace

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kPhysics2DSettings);
    return manager != nullptr && manager->Is<Physics2DSettings>() ? static_cast<Physics2DSettings*>(manager)
                                                                  : nullptr;
}

Physics2DSettings& GetPhysics2DSettings() { return *GetPhysics2DSettingsPtr(); }

void Physics2DSettings::InitializeClass()
{
    // "m_DeleteStopsCallbacks" is read as "m_ChangeStopsCallbacks" through the engine's rename table.
    InitializeGlobalNameConversion();
    GlobalCallbacks::Get().didDestroyWorld.Register(&RecreatePhysicsWorld2D);
    InitializePhysicsManager2D();
}

void Physics2DSettings::CleanupClass()
{
    GlobalCallbacks::Get().didDestroyWorld.Unregister(&RecreatePhysicsWorld2D);
    CleanupPhysicsManager2D();
}

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetDefaults();
}

void Physics2DSettings::SetDefaults()
{
    m_Gravity = Vector2f(0, -9.81f);
    m_DefaultMaterial = PPtr<Object>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8;
    m_MaxTranslationSpeed = 100;
    m_MaxRotationSpeed = 360;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    UpdateBox2DProperties();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection,
                         &m_MaxTranslationSpeed, &m_MaxRotationSpeed, &m_BaumgarteScale,
                         &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep, &m_LinearSleepTolerance,
                         &m_AngularSleepTolerance})
        *value = ClampTuning(*value, kMinTuning, kMaxTuning);
    m_MinPenetrationForPenalty = ClampTuning(m_MinPenetrationForPenalty, kMinTuning, 1);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateBox2DGravity();
    UpdateBox2DProperties();
}

void Physics2DSettings::UpdateBox2DGravity()
{
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0 && m_Gravity.y == 0)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0 && !body->IsAwake())
            body->SetAwake(true); // also restarts its sleep time
}

void Physics2DSettings::UpdateBox2DProperties()
{
    b2_polygonRadius = m_MinPenetrationForPenalty;
    b2_velocityThreshold = m_VelocityThreshold;
    b2_maxLinearCorrection = m_MaxLinearCorrection;
    b2_maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    b2_maxTranslation = m_MaxTranslationSpeed;
    b2_maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    b2_maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    b2_maxRotationSquared = b2_maxRotation * b2_maxRotation;
    b2_baumgarte = m_BaumgarteScale;
    b2_toiBaugarte = m_BaumgarteTimeOfImpactScale;
    b2_timeToSleep = m_TimeToSleep;
    b2_linearSleepTolerance = m_LinearSleepTolerance;
    b2_angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}
