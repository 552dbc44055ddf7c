#pragma once

#include <QList>
#include <QString>

// What can go wrong with one answer of the service host.
enum class GroupSimFault
{
    None,
    ErrorStatus, ///< the answer becomes an HTML error page with errorStatus
    SlowBody,    ///< the body trickles out in small pieces
    DropMidBody, ///< half the announced body, then the connection closes
    Stall,       ///< half the body, then silence for stallMs, then the connection closes
    /// A picture answers status 200 with an HTML error page in its place; a
    /// page answers the outage notice with status 503, the way a server that
    /// is down says so (a page of status 200 is the page asked for).
    HtmlAsImage,
    CloseEarly, ///< the status line and headers, then the connection closes before any body
    EmptyBody,  ///< status 200 and the answer's own content type, but an empty body
};

enum class GroupSimFaultScope
{
    Images,   ///< only requests for picture files ("/_Secure/...")
    AllPaths, ///< every request of the service host
};

// One picture that fails a number of times before it is served normally.
struct GroupSimFailImage
{
    QString fileName; ///< the photo's file name (decoded), compared ignoring case
    int times = 1;    ///< a negative count: every time
    GroupSimFault kind = GroupSimFault::ErrorStatus;
    int status = 0; ///< the status of an ErrorStatus fault; 0: GroupSimFaults::errorStatus
};

// One address of the service host (any page or picture) that fails a number
// of times before it is served normally.
struct GroupSimFailPath
{
    QString target; ///< path and query, percent-decoded, compared exactly
    int times = 1;  ///< a negative count: every time
    GroupSimFault kind = GroupSimFault::ErrorStatus;
    int status = 0; ///< the status of an ErrorStatus fault; 0: GroupSimFaults::errorStatus
};

// The fault one request gets, with the status of an error answer.
struct GroupSimFaultChoice
{
    GroupSimFault kind = GroupSimFault::None;
    int status = 0; ///< ErrorStatus only
};

// Fault injection of the service host. The Passport host never fails.
// Whether a request fails is decided from the seed, the request's path and
// query and how often that same address was asked before, so a seed gives the
// same faults on every run whatever the order of parallel requests. The rates
// add up: each request gets at most one fault.
struct GroupSimFaults
{
    quint64 seed = 1;
    int latencyMs = 0; ///< added to every request of both hosts
    // What a real server's answers do: each answer's wait varies by up to
    // jitterMs either side of latencyMs, and a share of answers waits
    // slowAnswerMs instead. Drawn from the seed and the address like the faults.
    int jitterMs = 0;
    double slowAnswerRate = 0;
    int slowAnswerMs = 300;
    GroupSimFaultScope scope = GroupSimFaultScope::Images;
    double errorRate = 0;
    int errorStatus = 500;
    // The Retry-After header of an injected 429 or 503 answer, as a server
    // sends it (seconds or an HTTP date); empty: none.
    QString retryAfter;
    double slowRate = 0;
    int slowChunkBytes = 1024;
    int slowChunkDelayMs = 50;
    double dropRate = 0;
    double stallRate = 0;
    int stallMs = 130000; ///< past the longest client time-out of 120 s
    double htmlImageRate = 0;
    double closeRate = 0;
    double emptyRate = 0;
    QList<GroupSimFailImage> failImages;
    QList<GroupSimFailPath> failPaths; ///< checked before failImages and the rates
};
