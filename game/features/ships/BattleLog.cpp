#include "game/features/ships/BattleLog.h"

#include "game/core/protocol/ShipBattleProtocol.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include <cmath>

namespace Game
{
namespace LogKey = Protocol::BattleLog;

int32_t RoundHalfToEven(float x)
{
    const double r = std::nearbyint(double(x)); // the default rounding mode: to nearest, halves to even
    if (std::isnan(r))
        return 0;
    return r >= 2147483647.0 ? INT32_MAX : r <= -2147483648.0 ? INT32_MIN : int32_t(r);
}

// [SECTION] Statistics
int32_t ShipStats::HitPercentage() const { return attacks == 0 ? 0 : RoundHalfToEven(float(hits) * 100.0f / float(attacks)); }

int32_t ShipStats::CriticalPercentage() const { return hits < 1 ? 0 : RoundHalfToEven(float(criticals) * 100.0f / float(hits)); }

std::string ShipStats::ToString() const
{
    return "Damage dealt: " + std::to_string(damageDealt) + "\nShields recovered: " + std::to_string(shieldsRecovered) +
           "\nHit percentage: " + std::to_string(HitPercentage()) + "\nHull remaining: " + std::to_string(percentHullRemaining) +
           "\nCritical percentage: " + std::to_string(CriticalPercentage()) + "\nCriticals: " + std::to_string(criticals);
}

void Reporter::ReportAttack(bool, int32_t, int32_t, int32_t hitTarget, int32_t hitRoll, int32_t critTarget, int32_t critRoll,
                            int32_t damage)
{
    stats.damageDealt += damage;
    ++stats.attacks;
    if (hitRoll < hitTarget)
        ++stats.hits;
    if (critRoll < critTarget)
        ++stats.criticals;
}

void Reporter::ReportShieldsRecovered(int32_t amount)
{
    if (amount >= 1)
        stats.shieldsRecovered += amount;
}

void Reporter::ReportFinalHull(int32_t hull, int32_t maxHull)
{
    if (maxHull <= 0)
    {
        ReravUveruv::Debug::LogWarning(ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(LogKey::kZeroMaxHull).Get()));
        stats.percentHullRemaining = 0;
        return;
    }
    stats.percentHullRemaining = RoundHalfToEven(float(hull) * 100.0f / float(maxHull));
}

// [SECTION] Events
void Logger::Begin(int32_t type)
{
    writer->StartObject();
    writer->WriteInt(LogKey::kType, type);
    writer->WriteFloat(LogKey::kTime, ReravUveruv::Time::get_time() - startTime);
    writer->WriteInt(LogKey::kSide, side);
}

void Logger::LogFire(bool suppressed, int32_t shotId, int32_t actionIndex, int32_t hitTarget, int32_t hitRoll, int32_t critTarget,
                     int32_t critRoll, int32_t damage)
{
    Begin(0);
    if (actionIndex >= 0)
        writer->WriteInt(LogKey::kAction, actionIndex);
    if (suppressed)
        writer->WriteInt(LogKey::kSuppressed, 1);
    else
    {
        writer->WriteInt(LogKey::kShot, shotId);
        writer->WriteInt(LogKey::kHitTarget, hitTarget);
        writer->WriteInt(LogKey::kHitRoll, hitRoll);
        if (hitRoll < hitTarget)
        {
            writer->WriteInt(LogKey::kCritTarget, critTarget);
            writer->WriteInt(LogKey::kCritRoll, critRoll);
            writer->WriteInt(LogKey::kDamage, damage);
        }
    }
    writer->EndObject();
}

void Logger::LogHit(int32_t shotId, int32_t damage)
{
    Begin(1);
    writer->WriteInt(LogKey::kShot, shotId);
    writer->WriteInt(LogKey::kDamage, damage);
    writer->EndObject();
}

void Logger::LogActionStart(int32_t actionIndex, int32_t chargePhase)
{
    Begin(2);
    writer->WriteInt(LogKey::kAction, actionIndex);
    if (chargePhase > 0)
        writer->WriteInt(LogKey::kPhase, chargePhase);
    writer->EndObject();
}

void Logger::LogActionEnd(int32_t actionIndex)
{
    Begin(3);
    writer->WriteInt(LogKey::kAction, actionIndex);
    writer->EndObject();
}

void Logger::LogShieldRegen(int32_t amount)
{
    Begin(4);
    writer->WriteInt(LogKey::kShot, amount);
    writer->EndObject();
}

void Logger::LogShieldRepair(int32_t actionIndex, int32_t amount) { LogRepair(5, actionIndex, amount); }

void Logger::LogHullRepair(int32_t actionIndex, int32_t amount) { LogRepair(6, actionIndex, amount); }

void Logger::LogRepair(int32_t type, int32_t actionIndex, int32_t amount)
{
    Begin(type);
    writer->WriteInt(LogKey::kAction, actionIndex);
    writer->WriteInt(LogKey::kRepair, amount);
    writer->EndObject();
}

void Logger::LogHullRegen(int32_t amount)
{
    Begin(7);
    writer->WriteInt(LogKey::kHull, amount);
    writer->EndObject();
}

// [SECTION] The log
BattleLog::BattleLog() : writer(std::make_shared<SimpleJsonWriter>()), startTime(ReravUveruv::Time::get_time())
{
    writer->StartArray();
}

std::shared_ptr<Logger> BattleLog::MakeLogger(int32_t side) const { return std::make_shared<Logger>(writer, startTime, side); }

void BattleLog::Complete()
{
    if (completed)
        return;
    completed = true;
    writer->EndArray();
}

std::vector<uint8_t> BattleLog::Build() const { return writer->ToBytes(); }
}
