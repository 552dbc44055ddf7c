#pragma once

#include "tools/groupsim/groupsimfaults.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// Decides which fault, if any, one request of the service host gets.
// Shared by all server threads; every member locks.
class GroupSimFaultPlan
{
public:
    explicit GroupSimFaultPlan(GroupSimFaults faults = {});

    // Replaces the faults and forgets every count made so far.
    void setFaults(const GroupSimFaults& faults);
    GroupSimFaults faults() const;
    int latencyMs() const;
    // The wait before the answer to target: the latency with its jitter, or
    // the wait of a slow answer.
    int latencyMs(const QString& target) const;

    // `target` is the request's path and query as sent; `imageFileName` is
    // the photo's file name when the request would be served a picture.
    GroupSimFaultChoice decide(const QString& target, bool isImagePath,
                               const std::optional<QString>& imageFileName);

    // The draw in [0, 1) behind the rates: a pure function of its arguments.
    static double Draw(quint64 seed, const QString& target, int attempt);

private:
    mutable std::mutex m_mutex;
    GroupSimFaults m_faults;
    QHash<QString, int> m_attempts;
    QHash<QString, int> m_imageFailures;
    QHash<int, int> m_pathFailures; // rule index -> times used
};
