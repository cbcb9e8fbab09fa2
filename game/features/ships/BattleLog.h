#pragma once
// The battle log (one JSON array of events, both sides interleaved in the order they happen), the
// per-side loggers that write into it, and each side's statistics.

#include "game/features/ships/SimpleJsonWriter.h"
#include "game/util/ImageRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
struct FireEvent
{
    bool suppressed = false;
    int32_t shotId = 0;
    int32_t actionIndex = -1;
    int32_t hitTarget = 0;
    int32_t hitRoll = 0;
    int32_t critTarget = 0;
    int32_t critRoll = 0;
    int32_t damage = 0;

    bool IsHit() const { return hitRoll < hitTarget; }
    bool IsCritical() const { return critRoll < critTarget; }
    bool IsDirectAttack() const { return actionIndex >= 0; }
};

// x rounded to the nearest integer, halves to even.
int32_t RoundHalfToEven(float x);

struct ShipStats
{
    int32_t attacks = 0;
    int32_t hits = 0;
    int32_t criticals = 0;
    ScriptRuntime::Ref<ImageRef> icon;
    int64_t damageDealt = 0;
    int64_t shieldsRecovered = 0;
    int32_t percentHullRemaining = 0;

    int32_t HitPercentage() const;
    int32_t CriticalPercentage() const;
    std::string ToString() const;
};

class Reporter
{
public:
    void ReportAttack(bool suppressed, int32_t shotId, int32_t actionIndex, int32_t hitTarget, int32_t hitRoll,
                      int32_t critTarget, int32_t critRoll, int32_t damage);
    void ReportDamageDealt(int32_t amount) { stats.damageDealt += amount; }
    void ReportShieldsRecovered(int32_t amount);
    // A maximum of 0 or below reports 0 % with a log line.
    void ReportFinalHull(int32_t hull, int32_t maxHull);
    void ReportIcon(ScriptRuntime::Ref<ImageRef> icon) { stats.icon = std::move(icon); }
    const ShipStats& Collect() const { return stats; }

    ShipStats stats;
};

class Logger
{
public:
    Logger(std::shared_ptr<SimpleJsonWriter> writer, float startTime, int32_t side)
        : writer(std::move(writer)), startTime(startTime), side(side)
    {
    }

    void LogFire(bool suppressed, int32_t shotId, int32_t actionIndex, int32_t hitTarget, int32_t hitRoll, int32_t critTarget,
                 int32_t critRoll, int32_t damage);
    void LogHit(int32_t shotId, int32_t damage);
    void LogActionStart(int32_t actionIndex, int32_t chargePhase);
    void LogActionEnd(int32_t actionIndex);
    void LogShieldRegen(int32_t amount);
    void LogHullRegen(int32_t amount);
    void LogShieldRepair(int32_t actionIndex, int32_t amount);
    void LogHullRepair(int32_t actionIndex, int32_t amount);

    int32_t Side() const { return side; }

private:
    void Begin(int32_t type);
    void LogRepair(int32_t type, int32_t actionIndex, int32_t amount);

    std::shared_ptr<SimpleJsonWriter> writer;
    float startTime;
    int32_t side;
};

class BattleLog
{
public:
    BattleLog(); // starts at now and opens the array
    std::shared_ptr<Logger> MakeLogger(int32_t side) const;
    void Complete(); // closes the array; later calls do nothing
    std::vector<uint8_t> Build() const;
    const SimpleJsonWriter& Writer() const { return *writer; }

private:
    std::shared_ptr<SimpleJsonWriter> writer;
    float startTime;
    bool completed = false;
};

struct BattleStatistics
{
    ShipStats player;
    ShipStats enemy;
};
}
