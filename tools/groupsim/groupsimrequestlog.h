#pragma once

#include "tools/groupsim/groupsimrequest.h"

#include <QList>

#include <functional>
#include <mutex>

// The emulator's record of every request, appended by the server threads and
// read by tests at any time. Every member locks.
class GroupSimRequestLog
{
public:
    void append(const GroupSimRequest& request);
    QList<GroupSimRequest> entries() const;
    void clear();
    // Called for each request on the serving thread, outside the lock.
    void setListener(std::function<void(const GroupSimRequest&)> listener);

private:
    mutable std::mutex m_mutex;
    QList<GroupSimRequest> m_entries;
    std::function<void(const GroupSimRequest&)> m_listener;
};
