#pragma once

#include <atomic>

// The two stop requests of a download run. The progress window sets them on
// the main thread; the crawl job, the album walker and the download manager
// read them on their own threads, and the crawl job clears them.
struct TStopRequests
{
    std::atomic<bool> StopCurrentRequested{false};
    std::atomic<bool> StopAllRequested{false};

    bool AnyRequested() const { return StopCurrentRequested.load() || StopAllRequested.load(); }
};
