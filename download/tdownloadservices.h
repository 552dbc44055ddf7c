#pragma once

#include "core/tserviceconfig.h"
#include "web/tpagesequences.h"

class IBrowserConsole;
class ISoundPlayer;
class IViewerHandoff;
class IWebAccess;
class TAccountArchive;
class TDownloadHistory;
struct TStopRequests;
class TTransferSlots;

// What a download run borrows from the program, handed down unchanged from
// the crawl job to the album walker, its download managers and their file
// workers. All of it outlives the run. Everything but the console is safe to
// use from several threads at once; the console belongs to the main thread,
// and the crawl job reaches it only through its run (TDownloadRun::OnMainThread).
struct TDownloadServices
{
    IBrowserConsole* console = nullptr; // the crawl job's only
    IWebAccess* web = nullptr;
    TDownloadHistory* history = nullptr;
    // The account's archive in the run's save folder, opened by the crawl
    // job before its first request (the run's own); without one a walk
    // records in the history alone. The crawl job's only.
    TAccountArchive* archive = nullptr;
    IViewerHandoff* viewer = nullptr; // optional
    ISoundPlayer* sound = nullptr;    // the crawl job's only
    TServiceConfig service;
    TPagePauses pauses;
    // The run's stop requests, set by the run; optional for a walker or a
    // manager alone. A request keeps the manager from starting further
    // workers and breaks running transfers off.
    const TStopRequests* stop = nullptr;
    // Set by the walker: the bound shared by the batches of its walk; each
    // worker holds one slot while it runs.
    TTransferSlots* slots = nullptr;
};
