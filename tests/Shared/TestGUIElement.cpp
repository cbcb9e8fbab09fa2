#include "tests/Shared/TestGUIElement.h"

KORVO_IMPLEMENT_CLASS(TestGUIElement, false)
