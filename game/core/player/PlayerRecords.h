#pragma once
// The player model: the account and its captain.

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
