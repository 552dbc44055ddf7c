#pragma once

#include <QString>

// The status codes of a group row in the progress window.
enum TDownloadStatus
{
    dsWaiting = 0,
    dsStarting = 1,
    dsProgress = 2,
    dsCompleted = 3,
    dsStopped = 4,
    dsBlocked = 5,
    dsNotAvailable = 6,
    dsError = 7,
    dsOk = 8,
    dsNetworkError = 9,
    dsSkipped = 10,
    dsTimeout = 11,
    dsOkNoDups = 12,
    // Walked to the end, but pages or pictures failed after their retries:
    // never shown as a success.
    dsIncomplete = 13,
};

// The translated text of a code; empty outside 0 to 13.
QString DownloadStatusText(int status);

// The index into the progress window's status icons for a code: 0 waiting,
// 1 done, 2 failed or stopped, 3 working. kKeepIcon (code 11 and codes
// outside the table) leaves the row's icon as it was.
constexpr int kKeepIcon = -1;
int DownloadStatusIcon(int status);
