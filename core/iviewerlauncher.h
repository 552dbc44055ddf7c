#pragma once

#include <QString>
#include <QStringList>

// Starts the viewer program as a process of its own, without waiting for it
// and without a shell. Tests replace it so that no real program starts.
class IViewerLauncher
{
public:
    virtual ~IViewerLauncher() = default;
    virtual bool Launch(const QString& program, const QStringList& arguments) = 0;
};
