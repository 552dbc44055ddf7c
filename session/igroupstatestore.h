#pragma once

#include <QString>

#include <optional>

// The two flags a group carries in the store: ticked for download, favourite.
enum TGroupFlag
{
    gfCheck,
    gfFavourite,
};

// The part of the profile store the group tree needs: each group's state
// text ("C"/"U" and "F"/"N" joined by ":") under a profile. Main thread.
class IGroupStateStore
{
public:
    virtual ~IGroupStateStore() = default;
    virtual std::optional<QString> ReadGroupState(const QString& profile, const QString& group) = 0;
    virtual void SetGroupFlag(const QString& profile, const QString& group, TGroupFlag flag,
                              bool on) = 0;
    virtual void DeleteGroupState(const QString& profile, const QString& group) = 0;
};
