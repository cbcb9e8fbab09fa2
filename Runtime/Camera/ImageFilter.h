#pragma once
// One image effect of a camera's chain, as its behaviour adds it (Camera::AddImageFilter) and the
// chain runs it (ImageFilters.h).

class RenderTexture;
namespace Korvo
{
class Component;
}

typedef void (*ImageFilterFunc)(Korvo::Component* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Korvo::Component* component = nullptr; // not owned
    ImageFilterFunc renderFunc = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;

    // The flags take no part.
    bool operator==(const ImageFilter& other) const
    {
        return component == other.component && renderFunc == other.renderFunc;
    }
};
