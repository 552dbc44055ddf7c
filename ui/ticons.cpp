/*
 * Maps each picture to an icon-theme style file name and builds an icon from the compiled
 * resources in a 24 and a 48 pixel size. The resources are registered once, on the first lookup.
 */
#include "ui/ticons.h"

namespace {

// Login and key share one file name; a value outside the enumerators falls through to an empty
// name.
QString IconFileName(TIcon icon)
{
    switch (icon) {
    case icProgram:
        return QStringLiteral("harvella");
    case icLogin:
        return QStringLiteral("dialog-password");
    case icLogout:
        return QStringLiteral("system-log-out");
    case icDownload:
        return QStringLiteral("emblem-downloads");
    case icOptions:
        return QStringLiteral("preferences-system");
    case icHelp:
        return QStringLiteral("help-browser");
    case icAddGroup:
        return QStringLiteral("list-add");
    case icDeleteGroup:
        return QStringLiteral("list-remove");
    case icFind:
        return QStringLiteral("edit-find");
    case icFindNext:
        return QStringLiteral("go-next");
    case icPerson:
        return QStringLiteral("user-info");
    case icGroup:
        return QStringLiteral("window-new");
    case icPersons:
        return QStringLiteral("system-users");
    case icFavourite:
        return QStringLiteral("starred");
    case icWarning:
        return QStringLiteral("dialog-warning");
    case icError:
        return QStringLiteral("dialog-error");
    case icInformation:
        return QStringLiteral("dialog-information");
    case icConfirmation:
        return QStringLiteral("dialog-question");
    case icKey:
        return QStringLiteral("dialog-password");
    }
    return {};
}

} // namespace

QIcon HarvellaIcon(TIcon icon)
{
    // The resources live in a static library: make sure they are registered.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        Q_INIT_RESOURCE(programicon);
        return true;
    }();
    // The flag only makes the registration run once; its value is never read.
    Q_UNUSED(registered);
    const QString name = IconFileName(icon);
    QIcon result;
    // Example: icFind gives ":/icons/24/edit-find.png" and ":/icons/48/edit-find.png", and QIcon
    // picks the better-fitting file for each size asked for.
    result.addFile(QStringLiteral(":/icons/24/") + name + QStringLiteral(".png"), QSize(24, 24));
    result.addFile(QStringLiteral(":/icons/48/") + name + QStringLiteral(".png"), QSize(48, 48));
    return result;
}
