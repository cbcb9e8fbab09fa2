#pragma once
// The captain's item debug mode, which the debug console sets: the screens offer item grants only
// while it is on. The grants go through the admin API client, which the server authorises.

#include "game/debug/api/AdminMessages.h"

#include <cstdint>

namespace Game
{
class ItemDebug
{
public:
    // Sets the captain's item debug mode (0 off); nothing without a captain.
    static void SetMode(int32_t mode);
    // The captain's mode; 0 without a captain.
    static int32_t Mode();
};
}
