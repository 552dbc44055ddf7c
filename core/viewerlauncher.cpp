/*
 * Starts the viewer detached from this process; true once started.
 */
#include "core/viewerlauncher.h"

#include <QProcess>

bool ProcessViewerLauncher::Launch(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
