#pragma once
// What a battle unit hands to the scene and the screen: the hit and shot of one attack, the ship
// model that shows shots, repairs, statuses and death, and the display with bars, stats and status
// icons. The ship model and the battle screens implement the two interfaces; headless runs give a
// unit a null-object model (it accepts shots and shows nothing).

#include "game/features/ships/BattleModel.h"

#include <memory>

namespace Game
{
struct WeaponHit
{
    int32_t shieldDamage = 0;
    int32_t hullDamage = 0;
    bool isCritical = false; // critical
    int32_t critBonus = 0;   // percent
    bool isSpecial = false;  // fromAbility
    float deadline = 0;      // landTime, clock seconds
    bool processed = false;
    int32_t id = 0;          // shotId
};

struct WeaponShot
{
    float delay = 0;
    int32_t weaponMask = 3; // the kind: both weapon kinds
    std::shared_ptr<WeaponHit> hit;
};

// The model a battle unit is given; its owner keeps it for the unit's lifetime. A model that shows
// engine objects may be destroyed meanwhile: the unit asks IsAlive before each call.
class IShipBattleModel
{
public:
    virtual ~IShipBattleModel() = default;
    virtual bool IsAlive() const { return true; }
    virtual void FireWeapon(IShipBattleModel* target, const WeaponShot& shot) = 0;
    virtual void FireSuperWeapons(IShipBattleModel* target, const WeaponShot& shot) = 0;
    virtual void Death(float seconds) = 0;
    virtual void RepairHullFor(float seconds) = 0;
    virtual void RepairShieldsFor(float seconds) = 0;
    virtual void SetStatusFX(int32_t statuses) = 0;
    virtual void SetBoarded(bool boarded) = 0;
};

// Accepts every call and shows nothing.
class NullShipBattleModel final : public IShipBattleModel
{
public:
    void FireWeapon(IShipBattleModel*, const WeaponShot&) override {}
    void FireSuperWeapons(IShipBattleModel*, const WeaponShot&) override {}
    void Death(float) override {}
    void RepairHullFor(float) override {}
    void RepairShieldsFor(float) override {}
    void SetStatusFX(int32_t) override {}
    void SetBoarded(bool) override {}
};

class IShipBattleUnitDisplay
{
public:
    virtual ~IShipBattleUnitDisplay() = default;
    virtual void UpdateShields(int32_t shields) = 0;
    virtual void UpdateHull(int32_t hull) = 0;
    virtual void UpdateStats(const CondensedStats& stats, bool animated) = 0;
    virtual void UpdateStatuses(int32_t statuses) = 0;
};

class NullShipBattleUnitDisplay final : public IShipBattleUnitDisplay
{
public:
    void UpdateShields(int32_t) override {}
    void UpdateHull(int32_t) override {}
    void UpdateStats(const CondensedStats&, bool) override {}
    void UpdateStatuses(int32_t) override {}
};
}
