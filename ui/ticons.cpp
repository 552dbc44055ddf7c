#include "ui/ticons.h"

namespace {

QString IconFileName(TIcon icon)
{
    switch (icon) {
    case TIcon::Program:
        return QStringLiteral("emblem-photos");
    case TIcon::Login:
        return QStringLiteral("dialog-password");
    case TIcon::Logout:
        return QStringLiteral("system-log-out");
    case TIcon::Download:
        return QStringLiteral("emblem-downloads");
    case TIcon::Options:
        return QStringLiteral("preferences-system");
    case TIcon::Help:
        return QStringLiteral("help-browser");
    case TIcon::AddGroup:
        return QStringLiteral("list-add");
    case TIcon::DeleteGroup:
        return QStringLiteral("list-remove");
    case TIcon::Find:
        return QStringLiteral("edit-find");
    case TIcon::FindNext:
        return QStringLiteral("go-next");
    case TIcon::Person:
        return QStringLiteral("user-info");
    case TIcon::Group:
        return QStringLiteral("window-new");
    case TIcon::Persons:
        return QStringLiteral("system-users");
    case TIcon::Favourite:
        return QStringLiteral("starred");
    case TIcon::Warning:
        return QStringLiteral("dialog-warning");
    case TIcon::Error:
        return QStringLiteral("dialog-error");
    case TIcon::Information:
        return QStringLiteral("dialog-information");
    case TIcon::Confirmation:
        return QStringLiteral("dialog-question");
    case TIcon::Key:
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
        return true;
    }();
    Q_UNUSED(registered);
    const QString name = IconFileName(icon);
    QIcon result;
    result.addFile(QStringLiteral(":/icons/24/") + name + QStringLiteral(".png"), QSize(24, 24));
    result.addFile(QStringLiteral(":/icons/48/") + name + QStringLiteral(".png"), QSize(48, 48));
    return result;
}
