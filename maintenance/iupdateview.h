#pragma once

#include <QString>

// What the update check shows: its log and the label of the announced
// version. The update window implements it; tests record it. Main thread.
class IUpdateView
{
public:
    enum VersionLook
    {
        vlUnchanged, ///< the label keeps its font style
        vlNormal,    ///< the style of the installed version's label
        vlBold,      ///< that style plus bold
    };

    virtual ~IUpdateView() = default;
    virtual void ClearLog() = 0;
    virtual void AddLogLine(const QString& line) = 0;
    virtual void SetCurrentVersion(const QString& text, VersionLook look) = 0;
};
