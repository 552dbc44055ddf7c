#pragma once

#include <QString>

class QWidget;

// The system's folder and file choosers behind one small interface, so that
// the dialogs that use them can be driven in tests. Main thread.
class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // The chosen folder, or empty when the user cancelled.
    virtual QString ChooseDirectory(QWidget* owner, const QString& caption,
                                    const QString& start) = 0;
    // The chosen file's full path, or empty when the user cancelled.
    virtual QString ChooseOpenFile(QWidget* owner, const QString& filter,
                                   const QString& proposal) = 0;
};
