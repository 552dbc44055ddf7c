#pragma once

#include "web/ibrowserdata.h"

class TBrowserConsole;

// The console's browser profile as the settings dialog clears it: the HTTP
// cache of the profile, and its visited links together with the back and
// forward list of the console's page. The cookies, the signed-in session
// among them, stay in the console as in the shared store. Main thread.
class TConsoleBrowserData : public IBrowserData
{
public:
    explicit TConsoleBrowserData(TBrowserConsole& console) : m_console(console) {}

    void ClearCache() override;
    void ClearHistory() override;

private:
    TBrowserConsole& m_console;
};
