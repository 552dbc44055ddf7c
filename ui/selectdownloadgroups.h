#pragma once

#include <QStringList>

class TGroupTreeModel;

// The six ways the download options dialog picks groups from the tree.
enum TDownloadMode
{
    dmCurrentGroup = 1,
    dmAllCheckedGroups = 2,
    dmAllGroups = 3,
    dmGroupsStartingFromCurrentGroup = 4,
    dmAllCheckedFavouriteGroups = 5,
    dmAllFavouriteGroups = 6,
};

// The group names the mode takes from the tree as it is now, in tree order.
// Group lines are the lines from position 1 to the last; the root line at 0
// is never taken, and a tree of at most one line gives no names.
QStringList SelectDownloadGroups(const TGroupTreeModel& tree, TDownloadMode mode);
