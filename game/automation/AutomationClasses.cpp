#include "game/automation/AutomationMaster.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/ArenaPages.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/GauntletPages.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/AccountTests.h"
#include "game/automation/suites/ArenaTests.h"
#include "game/automation/suites/BuddySystemDemoTests.h"
#include "game/automation/suites/CadetChallengesTests.h"
#include "game/automation/suites/DemonstrationSuites.h"
#include "game/automation/suites/FleetTests.h"
#include "game/automation/suites/GauntletTests.h"
#include "game/automation/suites/TimePortalTests.h"
#include "game/automation/suites/TutorialTests.h"

namespace Game
{
void RegisterAutomationClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterAutomationFrameworkClasses(image);
    RegisterAutomationDriverClasses(image);
    RegisterAutomationGameClasses(image);
    RegisterAutomationPageClasses(image);
    RegisterConflictPageClasses(image);
    RegisterStorePageClasses(image);
    RegisterArenaPageClasses(image);
    RegisterGauntletPageClasses(image);
    RegisterAutomationSuiteClasses(image);
    RegisterBuddySystemDemoTestsClasses(image);
    RegisterAccountTestsClasses(image);
    RegisterArenaTestsClasses(image);
    RegisterCadetChallengesTestsClasses(image);
    RegisterFleetTestsClasses(image);
    RegisterGauntletTestsClasses(image);
    RegisterTimePortalTestsClasses(image);
    RegisterTutorialTestsClasses(image);
}
}
