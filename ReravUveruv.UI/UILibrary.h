#pragma once
// The script UI library's image, "ReravUveruv.UI.dll".

namespace ReravUveruv::UI
{
inline constexpr const char* kUILibraryImageName = "ReravUveruv.UI.dll";

// Registers the image (once; later calls do nothing). The engine image must be registered first.
void RegisterUILibraryClasses();
} // namespace ReravUveruv::UI
