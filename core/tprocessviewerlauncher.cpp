#include "core/tprocessviewerlauncher.h"

#include <QProcess>

bool TProcessViewerLauncher::Launch(const QString& program, const QStringList& arguments)
{
    // Returns false when the program could not be started; it is never waited for.
    return QProcess::startDetached(program, arguments);
}
