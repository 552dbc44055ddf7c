/*
 * Keeps one result per group named at construction and fills it from the run's queued progress
 * postings. A result is printed once, when its status first becomes an end status. In table mode
 * it is printed as a row under a header that appears once; in JSON mode it is printed as one
 * compact object per line. A live status line on the terminal stream is redrawn in place and
 * cleared before every printed line, so the two never mix. Crawl rows are mapped to result rows
 * through SetRows. Dry runs print each unknown picture and count the known ones for the closing
 * summary.
 */
#include "cli/tcliprogress.h"

#include "cli/printabletext.h"
#include "download/tdownloadstatus.h"
#include "download/trunprogress.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Error and incomplete end a group as well; they are only not counted as success by AllSucceeded.
bool IsEnd(int status)
{
    return status == dsCompleted || status == dsError || status == dsSkipped ||
           status == dsOkNoDups || status == dsIncomplete;
}

void WriteLine(std::FILE* out, const QString& line)
{
    // Unlike PrintableText-filtering printers, this writes the text as given; callers pass outside
    // text through PrintableText first.
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace

TCliProgress::TCliProgress(const QStringList& groups, bool json, std::FILE* out, std::FILE* live)
    : m_json(json), m_out(out), m_live(live)
{
    // Result row i is groups[i], with all counts zero and no code until a posting arrives.
    for (const QString& group : groups)
        m_results.append(GroupResult{group});
}

void TCliProgress::EndWithoutRun(int row, int code)
{
    // Counts are set to zero; the line is printed only if code is an end status and the group has
    // not ended before.
    UpdateResult(row, 0, code, 0, 0);
}

bool TCliProgress::AllSucceeded() const
{
    // An empty group list counts as all succeeded.
    for (const GroupResult& result : m_results)
        if (result.code != dsCompleted && result.code != dsOkNoDups)
            return false;
    return true;
}

QString TCliProgress::TableHeader()
{
    // A width of -32 pads the name to the left, while positive widths right-align the numbers;
    // these are the widths TableLine uses, so the columns line up.
    return QStringLiteral("%1 %2 %3 %4 %5 %6  %7")
        .arg(QStringLiteral("Group"), -32)
        .arg(QStringLiteral("Dirs Found"), 10)
        .arg(QStringLiteral("Files Found"), 11)
        .arg(QStringLiteral("Files D/L"), 9)
        .arg(QStringLiteral("Failed"), 6)
        .arg(QStringLiteral("Gone"), 4)
        .arg(QStringLiteral("Status"));
}

QString TCliProgress::TableLine(const GroupResult& result)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6  %7")
        .arg(PrintableText(result.group), -32)
        .arg(result.dirs, 10)
        .arg(result.found, 11)
        .arg(result.downloaded, 9)
        .arg(result.failed, 6)
        .arg(result.gone, 4)
        .arg(DownloadStatusText(result.code));
}

QString TCliProgress::JsonLine(const GroupResult& result)
{
    // The numeric code travels beside its text so a script need not parse the status words.
    const QJsonObject object{
        {QStringLiteral("group"), PrintableText(result.group)},
        {QStringLiteral("dirs"), result.dirs},
        {QStringLiteral("found"), result.found},
        {QStringLiteral("downloaded"), result.downloaded},
        {QStringLiteral("failed"), result.failed},
        {QStringLiteral("gone"), result.gone},
        {QStringLiteral("status"), DownloadStatusText(result.code)},
        {QStringLiteral("code"), result.code},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void TCliProgress::Print(const GroupResult& result)
{
    ClearLiveLine();
    if (m_json) {
        WriteLine(m_out, JsonLine(result));
        return;
    }
    // The header is printed only before the first ended group, so a run in which no group ends
    // prints none.
    if (!m_headerShown) {
        WriteLine(m_out, TableHeader());
        m_headerShown = true;
    }
    WriteLine(m_out, TableLine(result));
}

void TCliProgress::ClearLiveLine()
{
    if (m_live) {
        // A carriage return and "erase to end of line" wipe the live line in place without moving
        // to a new line.
        std::fputs("\r\033[K", m_live);
        std::fflush(m_live);
    }
}

void TCliProgress::ShowLive()
{
    if (!m_live)
        return;
    QString line = m_groupStatus;
    if (!m_fileStatus.trimmed().isEmpty())
        line += QStringLiteral(" | ") + m_fileStatus.trimmed();
    // For example, a 200-character line becomes its first 147 characters plus "...", which is 150
    // in all.
    if (line.size() > 150)
        line = line.left(147) + QStringLiteral("...");
    std::fputs("\r\033[K", m_live);
    std::fputs(PrintableText(line).toUtf8().constData(), m_live);
    std::fflush(m_live);
}

void TCliProgress::Follow(const TRunProgress& progress, const QObject* context)
{
    using P = TRunProgress;
    using runprogress::ConnectPosting;
    // The posted int is not used; only the text is kept, and the line is redrawn from both
    // statuses.
    ConnectPosting(progress, &P::SetGroupStatus, context, [this](const QString& text, int) {
        m_groupStatus = text;
        ShowLive();
    });
    ConnectPosting(progress, &P::SetFileStatus, context, [this](const QString& text, int) {
        m_fileStatus = text;
        ShowLive();
    });
    ConnectPosting(progress, &P::UpdateGroupRow, context,
                   [this](int row, int dirs, int status, int downloaded, int found) {
                       // Each posting overwrites the counts; the group is printed when the first
                       // end status arrives.
                       UpdateResult(ResultRow(row), dirs, status, downloaded, found);
                   });
    ConnectPosting(progress, &P::UpdateGroupFailed, context, [this](int row, int filesFailed) {
        // Failed and gone counts are only stored; they are shown with the group's line, so a count
        // posted after that line was printed does not appear.
        if (GroupResult* result = Result(row))
            result->failed = filesFailed;
    });
    ConnectPosting(progress, &P::UpdateGroupGone, context, [this](int row, int gone) {
        if (GroupResult* result = Result(row))
            result->gone = gone;
    });
    ConnectPosting(progress, &P::DryRunPicture, context,
                   [this](const QString& path, const QString& address, bool known) {
                       ShowDryRunPicture(path, address, known);
                   });
}

int TCliProgress::ResultRow(int crawlRow) const
{
    // For example, with rows {2, 0}, crawl row 1 maps to result row 0, and crawl row 5 maps to -1,
    // which Result and UpdateResult ignore.
    if (m_rows.isEmpty())
        return crawlRow;
    return crawlRow >= 0 && crawlRow < m_rows.size() ? m_rows[crawlRow] : -1;
}

TCliProgress::GroupResult* TCliProgress::Result(int crawlRow)
{
    const int row = ResultRow(crawlRow);
    return row >= 0 && row < m_results.size() ? &m_results[row] : nullptr;
}

void TCliProgress::ShowDryRunPicture(const QString& path, const QString& address, bool known)
{
    // Known pictures are only counted, so the output lists just what would be fetched.
    if (known) {
        ++m_wouldSkip;
        return;
    }
    ++m_wouldFetch;
    ClearLiveLine();
    if (m_json) {
        const QJsonObject object{{QStringLiteral("path"), PrintableText(path)},
                                 {QStringLiteral("address"), PrintableText(address)}};
        WriteLine(m_out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } else {
        WriteLine(m_out, PrintableText(path) + QLatin1Char('\t') + PrintableText(address));
    }
}

void TCliProgress::PrintDryRunSummary()
{
    ClearLiveLine();
    if (m_json) {
        const QJsonObject object{{QStringLiteral("wouldFetch"), m_wouldFetch},
                                 {QStringLiteral("wouldSkip"), m_wouldSkip}};
        WriteLine(m_out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } else {
        WriteLine(m_out, QStringLiteral("Dry run: %1 pictures would be fetched, %2 known would be "
                                        "skipped.")
                             .arg(m_wouldFetch)
                             .arg(m_wouldSkip));
    }
}

void TCliProgress::UpdateResult(int row, int dirsFound, int status, int filesDownloaded,
                                int filesFound)
{
    // A row outside the results, including -1 from ResultRow, is dropped silently.
    if (row < 0 || row >= m_results.size())
        return;
    GroupResult& result = m_results[row];
    result.dirs = dirsFound;
    result.found = filesFound;
    result.downloaded = filesDownloaded;
    result.code = status;
    // Counts keep updating after the end, but the ended flag makes sure the line is printed only
    // once.
    if (IsEnd(status) && !result.ended) {
        result.ended = true;
        Print(result);
    }
}
