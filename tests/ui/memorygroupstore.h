/*
 * Keeps each group's state as a text in memory, keyed by group and ignoring the profile argument;
 * SetGroupFlag starts an absent group from "U:N" and rewrites one letter, so setting gfCheck on
 * yields "C:N".
 */
#pragma once

#include "session/igroupstatestore.h"

#include <QHash>

// The group states of one profile, held in memory.
class MemoryGroupStore : public IGroupStateStore
{
public:
    QHash<QString, QString> states; // by group

    std::optional<QString> ReadGroupState(const QString&, const QString& group) override
    {
        if (!states.contains(group))
            return std::nullopt;
        return states.value(group);
    }
    void SetGroupFlag(const QString&, const QString& group, TGroupFlag flag, bool on) override
    {
        QString state = states.value(group, QStringLiteral("U:N"));
        // Any flag other than gfCheck writes index 2 as F or N; gfCheck writes index 0 as C or U,
        // keeping the other letter.
        state[flag == gfCheck ? 0 : 2] =
            flag == gfCheck ? QLatin1Char(on ? 'C' : 'U') : QLatin1Char(on ? 'F' : 'N');
        states[group] = state;
    }
    void DeleteGroupState(const QString&, const QString& group) override { states.remove(group); }
};
