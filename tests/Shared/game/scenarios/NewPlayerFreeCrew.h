#pragma once
// The free crew member's segment: the configuration's store layouts it opens (the time portal's
// store front and the special offer), as members of the configuration object.

#include <string>

namespace GameTests
{
std::string NewPlayerStoreLayouts();
}
