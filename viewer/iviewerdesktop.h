#pragma once

#include <QString>
#include <QStringList>

// What the viewer window asks of the desktop: questions, notes, the file
// chooser and opening a file with its default program. The program uses
// TDesktopDialogs; tests answer from a script, so nothing in a test opens a
// dialog or starts another program. Main thread.
class IViewerDesktop
{
public:
    virtual ~IViewerDesktop() = default;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // An information box with OK only.
    virtual void Inform(const QString& text) = 0;
    // The files chosen in the open dialog, in the dialog's order.
    virtual QStringList ChooseFiles(const QString& title, const QString& filter) = 0;
    virtual bool OpenFile(const QString& path) = 0;
};
