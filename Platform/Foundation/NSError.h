#pragma once

#include <string>

// An error a kit hands its delegate or completion handler.
struct NSError
{
    std::string localizedDescription;
};
