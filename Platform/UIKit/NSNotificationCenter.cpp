#include "Platform/UIKit/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter s_Center;
    return s_Center;
}

void NSNotificationCenter::addObserver(const void* observer, const std::string& name, const void* object,
                                       Handler handler)
{
    if (!observer || !handler)
        return;
    m_Observers.push_back(Entry{observer, name, object, std::move(handler), m_NextId++});
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [&](const Entry& e) {
                                         return e.observer == observer && (name.empty() || e.name == name);
                                     }),
                      m_Observers.end());
}

void NSNotificationCenter::postNotification(const std::string& name, const void* object,
                                            const std::map<std::string, std::string>& userInfo)
{
    const NSNotification note{name, object, userInfo};
    // Observers may register or leave while a notification is delivered: walk a copy of the ids.
    std::vector<unsigned long long> ids;
    for (const Entry& e : m_Observers)
        if ((e.name.empty() || e.name == name) && (!e.object || e.object == object))
            ids.push_back(e.id);
    for (unsigned long long id : ids)
    {
        auto it = std::find_if(m_Observers.begin(), m_Observers.end(), [id](const Entry& e) { return e.id == id; });
        if (it != m_Observers.end())
        {
            Handler handler = it->handler;
            handler(note);
        }
    }
}
