#pragma once
// The location services of the headless platform: a location manager reports to its delegate the
// locations, headings and failures that the headless run's scenario and the tests deliver
// (CLHeadlessLocation) while its updates run. Main thread only.

#include <string>
#include <vector>

extern const double kCLLocationAccuracyBest;
extern const double kCLLocationAccuracyKilometer;

struct CLLocation
{
    double timestamp = 0; // seconds since 1970
    double latitude = 0, longitude = 0, altitude = 0;
    double horizontalAccuracy = 0, verticalAccuracy = 0;
};

struct CLHeading
{
    double magneticHeading = 0, trueHeading = 0; // degrees
    double x = 0, y = 0, z = 0;                   // raw geomagnetic values, microtesla
    double timestamp = 0;                          // seconds since 1970
};

class CLLocationManager;

class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>&) {}
    virtual void didUpdateHeading(CLLocationManager&, const CLHeading&) {}
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager&) { return true; }
    virtual void didFailWithError(CLLocationManager&, const std::string& /*description*/) {}
};

class CLLocationManager
{
public:
    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    CLLocationManagerDelegate* delegate = nullptr; // not owned
    double desiredAccuracy = kCLLocationAccuracyBest;
    double distanceFilter = -1; // metres; negative: every move

    void startUpdatingLocation() { m_Location = true; }
    void stopUpdatingLocation() { m_Location = false; }
    void startUpdatingHeading() { m_Heading = true; }
    void stopUpdatingHeading() { m_Heading = false; }
    bool updatingLocation() const { return m_Location; }
    bool updatingHeading() const { return m_Heading; }

private:
    bool m_Location = false, m_Heading = false;
};

namespace CLHeadlessLocation
{
// To the delegate of every manager updating its location / heading; the calibration question is
// asked before a heading.
void DeliverLocations(const std::vector<CLLocation>& locations);
void DeliverHeading(const CLHeading& heading);
// To the delegate of every manager with updates running.
void DeliverFailure(const std::string& description);
// Headings delivered while a delegate asked for the calibration display (tests).
int CalibrationDisplaysShown();
void ResetForTests();
}
