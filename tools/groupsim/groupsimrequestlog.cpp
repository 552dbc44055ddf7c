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
    // A copy of its own, made under the lock: a shared copy would be detached
    // by the reader outside the lock, reading the entries while a serving
    // thread that found the list no longer shared moves them to grow it.
    std::lock_guard lock(m_mutex);
    QList<GroupSimRequest> copy = m_entries;
    copy.detach();
    return copy;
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
