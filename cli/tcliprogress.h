#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>

// The progress window of harvella-cli: a live status line on a terminal, and
// one line (or one JSON object) per group as soon as the group has ended.
// Main thread: it receives the run's progress (TRunProgress) queued.
class TRunProgress;

class TCliProgress
{
public:
    struct GroupResult
    {
        QString group;
        int dirs = 0;
        int found = 0;
        int downloaded = 0;
        int failed = 0;
        int gone = 0; // catalogue entries the walk no longer found
        int code = 0;
        bool ended = false;
    };

    TCliProgress(const QStringList& groups, bool json, std::FILE* out, std::FILE* live);

    // A group that never reaches the crawl (for example one the account does
    // not have) ends at once with the given code.
    void EndWithoutRun(int row, int code);
    // The crawl's rows in the order of the groups it runs: crawl row i is
    // result row rows[i]. Without it the two are the same.
    void SetRows(const QList<int>& rows) { m_rows = rows; }
    const QList<GroupResult>& Results() const { return m_results; }
    // True when every group ended "Completed" or "OK. No Dups".
    bool AllSucceeded() const;
    void ClearLiveLine();

    // Shows the postings of the run's progress from now on, for as long as
    // context lives. A dry run prints each picture it would fetch at once,
    // and counts the known ones for PrintDryRunSummary.
    void Follow(const TRunProgress& progress, const QObject* context);
    void PrintDryRunSummary();

    static QString JsonLine(const GroupResult& result);
    static QString TableLine(const GroupResult& result);
    static QString TableHeader();

private:
    // The result of the crawl's row, or null.
    GroupResult* Result(int crawlRow);
    int ResultRow(int crawlRow) const;
    void ShowDryRunPicture(const QString& path, const QString& address, bool known);
    void UpdateResult(int row, int dirsFound, int status, int filesDownloaded, int filesFound);
    void Print(const GroupResult& result);
    void ShowLive();

    QList<GroupResult> m_results;
    QList<int> m_rows;
    bool m_json;
    bool m_headerShown = false;
    std::FILE* m_out;
    std::FILE* m_live; // null when not a terminal
    QString m_groupStatus;
    QString m_fileStatus;
    int m_wouldFetch = 0;
    int m_wouldSkip = 0;
};
