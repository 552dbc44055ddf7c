#pragma once

#include "cli/tcliarguments.h"

#include <cstdio>

// harvella-cli's main job with the program's own engine: sign in through the
// browser console (offscreen), read the groups (from the service or the
// profile's cache), and list them or download them with the crawl job. Runs
// on the main thread of a QApplication; returns the exit status.
class TCliApp
{
public:
    enum ExitCode
    {
        ecSuccess = 0,
        ecGroupFailed = 1,
        ecUsage = 2,
    };

    TCliApp(const TCliArguments& arguments, std::FILE* out, std::FILE* err);
    int Run();

private:
    TCliArguments m_args;
    std::FILE* m_out;
    std::FILE* m_err;
};
