/*
 * Picks group names out of the tree for one download mode. The current-group mode reads one line.
 * The other modes filter lines through one shared walk, LinesWhere, which starts at a given
 * position and never reads the root line at 0.
 */
#include "ui/selectdownloadgroups.h"

#include "model/tgrouptreemodel.h"

#include <functional>

namespace {

QStringList LinesWhere(const TGroupTreeModel& tree, int from,
                       const std::function<bool(const TGroupTreeModel::Line&)>& take)
{
    QStringList names;
    for (int line = qMax(from, 1); line < tree.LineCount(); ++line)
        if (take(tree.LineAt(line)))
            names << tree.LineAt(line).text;
    return names;
}

bool IsFavourite(const TGroupTreeModel::Line& line)
{
    return line.favourite == TGroupTreeModel::kFavouriteMark;
}

} // namespace

QStringList SelectDownloadGroups(const TGroupTreeModel& tree, TDownloadMode mode)
{
    // A tree that holds only the root line, or nothing, gives no names in every mode.
    if (tree.LineCount() <= 1)
        return {};
    const int current = tree.CurrentGroup();
    // A current position of 0 or below, or one on a root line, counts as no current group. Modes 1
    // and 4 then give no names.
    const bool hasCurrent = current >= 1 && !tree.IsRootLine(current);
    switch (mode) {
    case dmCurrentGroup:
        return hasCurrent ? QStringList{tree.LineAt(current).text} : QStringList{};
    case dmAllCheckedGroups:
        return LinesWhere(tree, 1, [](const auto& line) { return line.checked; });
    case dmAllGroups:
        return LinesWhere(tree, 1, [](const auto&) { return true; });
    case dmGroupsStartingFromCurrentGroup:
        // The walk starts at the current line itself, so the current group is the first name
        // taken.
        return hasCurrent ? LinesWhere(tree, current, [](const auto&) { return true; })
                          : QStringList{};
    case dmAllCheckedFavouriteGroups:
        return LinesWhere(tree, 1,
                          [](const auto& line) { return line.checked && IsFavourite(line); });
    case dmAllFavouriteGroups:
        return LinesWhere(tree, 1, IsFavourite);
    }
    // Reached only for a value outside the six enumerators.
    return {};
}
