#pragma once
// The assertions' failure entry until the assertions land: each failure is kept in order.

#include <string>
#include <vector>

namespace Game
{
class Assert
{
public:
    static void Fail(const std::string& message);
    static const std::vector<std::string>& Failures();
};
}
