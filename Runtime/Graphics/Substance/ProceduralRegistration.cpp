#include "Runtime/Graphics/Substance/ProceduralRegistration.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"

void RegisterProceduralClasses()
{
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralTexture();
    RegisterClass_ProceduralMaterial();
}

namespace
{
void CreateSubstanceSystem() { SubstanceSystem::Create(); }
} // namespace

void InstallProceduralMaterials()
{
    // Once per process: a second start-up in the same process finds the callback in place.
    static const bool s_Installed = GlobalCallbacks::Get().initializedEngineGraphics.Register(&CreateSubstanceSystem);
    (void)s_Installed;
}
