#pragma once
// The HUD's entry points used before the HUD itself exists.

namespace Game
{
class HUD
{
public:
    // Opens the special-offer popup when an offer is active; no offer can be active until the
    // store's offers exist, so nothing opens yet.
    static void ForceSpecialOfferPopupIfActive() {}
};
}
