#pragma once

#include "core/ishell.h"

#include <functional>

// The desktop's "open" action with the program's own browser behind it: a
// web page or an HTML file that the desktop cannot open (no web browser set
// up) is shown in the program's own browser instead of ending in an error
// box. Folders and mail links stay the desktop's alone. Main thread.
class TPageFallbackShell : public IShell
{
public:
    // Shows a page in the program's own browser; false when it cannot.
    using ShowPage = std::function<bool(const QString& address)>;

    TPageFallbackShell(IShell& desktop, ShowPage showPage);

    bool Open(const QString& target) override;

    // An http or https address, or an HTML file given by path or file address.
    static bool IsPage(const QString& target);

private:
    IShell& m_desktop;
    ShowPage m_showPage;
};
