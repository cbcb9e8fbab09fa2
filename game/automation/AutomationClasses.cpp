#include "game/automation/AutomationMaster.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/game/GameMaster.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/PageObjectPages.h"
#include "game/automation/pages/StorePages.h"
#include "game/automation/suites/DemonstrationSuites.h"
#include "game/automation/suites/BuddySystemDemoTests.h"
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
    RegisterAutomationSuiteClasses(image);
    RegisterBuddySystemDemoTestsClasses(image);
    RegisterTutorialTestsClasses(image);
}
}
