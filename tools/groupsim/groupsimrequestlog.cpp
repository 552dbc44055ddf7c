#include "tools/groupsim/groupsimrequestlog.h"

#include <utility>

void GroupSimRequestLog::append(const GroupSimRequest& request)
{
    std::function<void(const GroupSimRequest&)> listener;
    {
        std::lock_guard lock(m_mutex);
        m_entries.append(request);
        listener = m_listener;
    }
    if (listener)
        listener(request);
}

QList<GroupSimRequest> GroupSimRequestLog::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void GroupSimRequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void GroupSimRequestLog::setListener(std::function<void(const GroupSimRequest&)> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}
