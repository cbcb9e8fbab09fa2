#pragma once
// The default notification centre of the headless platform: named notifications with an object
// and a user-info dictionary of text values, delivered synchronously to the observers of that
// name in registration order. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::string> userInfo;
};

class NSNotificationCenter
{
public:
    typedef std::function<void(const NSNotification&)> Handler;
    static NSNotificationCenter& defaultCenter();

    // name empty: every notification. object null: from any object.
    void addObserver(const void* observer, const std::string& name, const void* object, Handler handler);
    // name empty: every registration of the observer.
    void removeObserver(const void* observer, const std::string& name = std::string());
    void postNotification(const std::string& name, const void* object,
                          const std::map<std::string, std::string>& userInfo = {});
    size_t observerCount() const { return m_Observers.size(); }
    void ResetForTests() { m_Observers.clear(); }

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
        unsigned long long id;
    };
    std::vector<Entry> m_Observers;
    unsigned long long m_NextId = 0;
};
