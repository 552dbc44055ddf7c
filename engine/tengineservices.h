#pragma once

#include "archive/tdownloadhistory.h"
#include "core/tserviceconfig.h"
#include "core/tsoundplayer.h"
#include "core/tstoprequests.h"
#include "download/tdownloadservices.h"
#include "session/tsessioncontroller.h"
#include "web/tpagesequences.h"
#include "web/tpageutilityweb.h"

#include <functional>

class IBrowserConsole;
class IPrompts;
class IShell;
class ISignInHost;
class IViewerHandoff;
class TMSNDownloadOptions;
class TProfileStore;

// The engine's services, built one way for the desktop program and for
// harvella-cli: the page access, the console's page sequences, the download
// history, the sound player and the sign-in. A change of one of them is made
// here once. What they borrow (console, options, store, prompts, shell, the
// host the sign-in reports to) outlives them. Main thread.
class TEngineServices
{
public:
    struct Inputs
    {
        IBrowserConsole& console;
        // Read live: the settings dialog may change them between runs.
        const TMSNDownloadOptions& options;
        TServiceConfig service;
        TPagePauses pauses;
        TProfileStore& store;
        IPrompts& prompts;
        IShell& shell;
        ISignInHost& host;
        // The windowed program remembers the last credentials for the next
        // sign-in box; a one-off run from the command line leaves them alone.
        bool storeCredentials = true;
        // The ways on that the sign-in offers where nothing answers at the
        // addresses the program came with (TSessionController::Services).
        std::function<void()> trySampleCommunity;
        std::function<void()> openServiceSettings;
    };

    explicit TEngineServices(const Inputs& inputs);

    TSessionController& Session() { return m_session; }
    // The program's one download history, which every account's archive
    // of a run or a check borrows.
    TDownloadHistory& History() { return m_history; }

    // What a download run borrows; the viewer hand-off is optional.
    TDownloadServices DownloadServices(IViewerHandoff* viewer = nullptr);

private:
    IBrowserConsole& m_console;
    const TServiceConfig m_service;
    const TPagePauses m_pauses;
    // The sign-in's Cancel, which the page access obeys outside a run.
    TStopRequests m_signInStop;
    TPageUtilityWeb m_web;
    TPageSequences m_sequences;
    TDownloadHistory m_history;
    TSoundPlayer m_sound;
    TSessionController m_session;
};
