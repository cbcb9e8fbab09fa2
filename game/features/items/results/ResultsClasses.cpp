#include "game/features/items/results/ResultsClasses.h"

#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/results/LevelUpPanel.h"
#include "game/features/items/results/MilestonePanel.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/items/results/SingleRewards.h"
#include "game/features/items/results/RewardRevealPopup.h"

namespace Game
{
void RegisterResultScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterItemInfoPopupClasses(image);
    RegisterSpecialRewardPopupClasses(image);
    RegisterRewardRowClasses(image);
    RegisterLevelUpPanelClasses(image); // before the rewards panel, which holds its feature entries
    RegisterRewardsPanelClasses(image);
    RegisterSingleRewardClasses(image);
    RegisterMilestonePanelClasses(image);
    RewardRows::Install();
    SpecialRewardPopup::InstallReveal();
}
}
