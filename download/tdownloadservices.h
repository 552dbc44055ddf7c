#pragma once

class IWebAccess;
class IViewerHandoff;
class TDownloadHistory;
struct TStopRequests;
class TTransferSlots;

// The shared services a download batch borrows from its crawl job. All of
// them outlive the batch and are safe to use from several threads at once.
struct TDownloadServices
{
    IWebAccess* web = nullptr;
    TDownloadHistory* history = nullptr;
    IViewerHandoff* viewer = nullptr;
    // Optional: a stop request keeps the manager from starting further workers.
    const TStopRequests* stop = nullptr;
    // Optional: the bound shared with the other batches of the walk; each
    // worker holds one slot while it runs.
    TTransferSlots* slots = nullptr;
};
