#pragma once
// An error of the platform kits: its localised description.

#include <string>

struct NSError
{
    std::string localizedDescription;
};
