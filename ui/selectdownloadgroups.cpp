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
    if (tree.LineCount() <= 1)
        return {};
    const int current = tree.CurrentGroup();
    const bool hasCurrent = current >= 1 && !tree.IsRootLine(current);
    switch (mode) {
    case TDownloadMode::CurrentGroup:
        return hasCurrent ? QStringList{tree.LineAt(current).text} : QStringList{};
    case TDownloadMode::AllCheckedGroups:
        return LinesWhere(tree, 1, [](const auto& line) { return line.checked; });
    case TDownloadMode::AllGroups:
        return LinesWhere(tree, 1, [](const auto&) { return true; });
    case TDownloadMode::GroupsStartingFromCurrentGroup:
        return hasCurrent ? LinesWhere(tree, current, [](const auto&) { return true; })
                          : QStringList{};
    case TDownloadMode::AllCheckedFavouriteGroups:
        return LinesWhere(tree, 1,
                          [](const auto& line) { return line.checked && IsFavourite(line); });
    case TDownloadMode::AllFavouriteGroups:
        return LinesWhere(tree, 1, IsFavourite);
    }
    return {};
}
