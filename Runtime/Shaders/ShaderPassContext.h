#pragma once
// ShaderPassContext: what render code sets up for the passes it draws apart from the material:
// the enabled keywords and the global property values. g_SharedPassContext is the process-wide
// one; render loops copy it and add their own values.

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <cstdint>

class ShaderPassContext
{
public:
    explicit ShaderPassContext(MemLabelIdentifier label = kMemShader) : properties(label) {}

    // Copies the leading word, the keywords and the properties (reusing this context's storage
    // where it is large enough); the apply-stencil flag stays this context's own.
    void CopyFrom(const ShaderPassContext& other)
    {
        leadingWord = other.leadingWord;
        keywords = other.keywords;
        properties.CopyFrom(other.properties);
    }

    uint32_t leadingWord = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // While set, pass set-up applies each pass's stencil state; while clear only its reference.
    bool applyStencil = true;
    // Set while a rendering command buffer runs with this context (it puts the old value back).
    bool executingCommandBuffer = false;

    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;
};

extern RuntimeStatic<ShaderPassContext> g_SharedPassContextHolder;
// The process-wide context (created by the runtime-static initialisation, or on first use).
ShaderPassContext& GetSharedPassContext();
#define g_SharedPassContext (GetSharedPassContext())

// Test support: a fresh, empty shared context.
void ResetSharedPassContextForTests();
