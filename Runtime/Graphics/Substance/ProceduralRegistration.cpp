#include "Runtime/Graphics/Substance/ProceduralRegistration.h"

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"

void RegisterProceduralClassesForTesting()
{
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralTexture();
    RegisterClass_ProceduralMaterial();
}
