#pragma once

// What the browser console keeps between visits that the settings dialog can
// clear: its cache of fetched pages and the history of visited addresses.
// Main thread.
class IBrowserData
{
public:
    virtual ~IBrowserData() = default;
    virtual void ClearCache() = 0;
    virtual void ClearHistory() = 0;
};
