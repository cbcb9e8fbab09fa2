#include "Platform/CoreLocation/CLLocationManager.h"

#include <algorithm>

const double kCLLocationAccuracyBest = -1.0;
const double kCLLocationAccuracyKilometer = 1000.0;

namespace
{
std::vector<CLLocationManager*>& Managers()
{
    static std::vector<CLLocationManager*>* s_Managers = new std::vector<CLLocationManager*>; // outlives exit
    return *s_Managers;
}
int s_CalibrationDisplays = 0;

// A delegate may release managers; each is looked up again before it is called.
template <class Call> void ForEachManager(Call call)
{
    const std::vector<CLLocationManager*> snapshot = Managers();
    for (CLLocationManager* manager : snapshot)
        if (std::find(Managers().begin(), Managers().end(), manager) != Managers().end() && manager->delegate)
            call(*manager);
}
}

CLLocationManager::CLLocationManager() { Managers().push_back(this); }
CLLocationManager::~CLLocationManager()
{
    Managers().erase(std::remove(Managers().begin(), Managers().end(), this), Managers().end());
}

namespace CLHeadlessLocation
{
void DeliverLocations(const std::vector<CLLocation>& locations)
{
    ForEachManager([&](CLLocationManager& m) {
        if (m.updatingLocation())
            m.delegate->didUpdateLocations(m, locations);
    });
}

void DeliverHeading(const CLHeading& heading)
{
    ForEachManager([&](CLLocationManager& m) {
        if (!m.updatingHeading())
            return;
        if (m.delegate->shouldDisplayHeadingCalibration(m))
            ++s_CalibrationDisplays;
        if (std::find(Managers().begin(), Managers().end(), &m) != Managers().end() && m.delegate)
            m.delegate->didUpdateHeading(m, heading);
    });
}

void DeliverFailure(const std::string& description)
{
    ForEachManager([&](CLLocationManager& m) {
        if (m.updatingLocation() || m.updatingHeading())
            m.delegate->didFailWithError(m, description);
    });
}

int CalibrationDisplaysShown() { return s_CalibrationDisplays; }
void ResetForTests() { s_CalibrationDisplays = 0; }
}
