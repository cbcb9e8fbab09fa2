#pragma once
// The debug console's item commands, until the console lands: ItemGod switches the captain's item
// debug mode. The grants go through the admin API client, which the server authorises; the screens
// offer one only while the mode is on.

#include "game/debug/api/AdminMessages.h"

#include <cstdint>

namespace Game
{
class TolvariCommands
{
public:
    // Sets the captain's item debug mode (0 off); nothing without a captain.
    static void ItemGod(int32_t mode);
    // The captain's mode; 0 without a captain.
    static int32_t ItemDebugMode();
};
}
