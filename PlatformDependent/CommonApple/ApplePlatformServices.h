#pragma once
// The platform services this folder provides to the player and the shell: player preferences reach
// storage on every pause, resume and clean-up (SyncPlayerPrefs), and crash handling starts with the
// process (InitCrashHandling). The input layer's services derive from this class and add the input
// steps; until one is installed, InstallApplePlatformServices installs this one.

#include "Runtime/Interfaces/IPlatformServices.h"

class ApplePlatformServices : public IPlatformServices
{
public:
    void SyncPlayerPrefs() override;
    void InitCrashHandling() override;
};

ApplePlatformServices& GetApplePlatformServices();
// Installs GetApplePlatformServices() as the process's platform services.
void InstallApplePlatformServices();
