#pragma once

#include <QString>

class QWidget;

// Shows the window, lets it lay out and draws it into a PNG file; reports
// the file written or the failure on standard error.
bool SaveWindowPicture(QWidget& window, const QString& path);

// The main window signed out and signed in, the login box and the profile editor.
bool DrawMainWindows(const QString& folder, const QString& home);
// The download options dialog, the progress window in the middle of a run
// and every page of the settings dialog.
bool DrawDownloadWindows(const QString& folder, const QString& home);
// The archive check's window with its report.
bool DrawCheckWindow(const QString& folder, const QString& home);
