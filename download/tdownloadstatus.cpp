/*
 * Looks up a progress-window status code in one table indexed by the code, giving its translated
 * text and icon index; a code outside the table gives empty text and kKeepIcon.
 */
#include "download/tdownloadstatus.h"

#include "core/translate.h"

#include <array>

namespace {

struct StatusRow
{
    const char* text;
    int icon;
};

// Rows follow the TDownloadStatus values in order, since the code is the index: code 13 reads
// "Incomplete" with icon 2.
constexpr std::array<StatusRow, 14> kStatusTable = {{
    {"Waiting", 0},
    {"Starting", 3},
    {"Progress", 3},
    {"Completed", 1},
    {"Stopped", 2},
    {"Blocked", 2},
    {"Not Available", 2},
    {"Error", 2},
    {"Ok", 1},
    {"NetworkError", 2},
    {"Skipped", 2},
    {"Timeout", kKeepIcon},
    {"OK. No Dups", 1},
    {"Incomplete", 2},
}};

bool InTable(int status)
{
    return status >= 0 && status < int(kStatusTable.size());
}

} // namespace

QString DownloadStatusText(int status)
{
    return InTable(status) ? Tr(kStatusTable[size_t(status)].text) : QString();
}

int DownloadStatusIcon(int status)
{
    return InTable(status) ? kStatusTable[size_t(status)].icon : kKeepIcon;
}
