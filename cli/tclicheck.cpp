/*
 * Runs an archive check over the named groups, optionally marks missing and damaged pictures to be
 * fetched again, and prints the report. The report goes to the output stream either as readable
 * lines or as one compact JSON object. Notices that stop or limit the check go to the error stream
 * in both modes: a file error, a catalogue moved aside, no record, or unknown groups. The kKinds
 * table drives both printers, so each kind appears in one order with one key and one label. The
 * exit status follows TArchiveReport::Whole().
 */
#include "cli/tclicheck.h"

#include "archive/tarchivecheck.h"
#include "cli/printabletext.h"
#include "core/tfileerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void PrintLine(std::FILE* stream, const QString& text)
{
    // Each line is flushed as soon as it is written, so lines on the output and error streams
    // appear in the order they were printed, even when both streams go to one place.
    std::fputs(PrintableText(text).toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// The kinds in the order they are printed, with the word each line starts with.
struct Kind
{
    const char* key;
    const char* label;
    // A pointer to member, so report.*list picks this kind's list out of any report.
    QList<TArchiveFinding> TArchiveReport::*list;
};

// The order of this table is the order in both text and JSON output; the list named foreign is
// printed under the key "unrecorded".
const Kind kKinds[] = {
    {"missing", "Missing", &TArchiveReport::missing},
    {"damaged", "Damaged", &TArchiveReport::damaged},
    {"renamed", "Renamed", &TArchiveReport::renamed},
    {"unrecorded", "Not recorded", &TArchiveReport::foreign},
    {"temporary", "Temporary file", &TArchiveReport::temporary},
    {"historyOnly", "Only in the history", &TArchiveReport::historyOnly},
    {"gone", "Gone from the service", &TArchiveReport::gone},
};

} // namespace

TCliCheck::TCliCheck(TAccountArchive& archive, bool json, std::FILE* out, std::FILE* err)
    : m_archive(archive), m_json(json), m_out(out), m_err(err)
{
}

int TCliCheck::Run(const QStringList& groups, bool refetch)
{
    TArchiveCheck check(m_archive);
    TArchiveReport report;
    QStringList keptAs;
    // Refetch only runs on the report that Run produced; a TFileError from either call ends the
    // check with status 1 before anything reaches the output stream.
    try {
        report = check.Run(groups);
        if (refetch)
            keptAs = check.Refetch(report);
    } catch (const TFileError& error) {
        PrintLine(m_err, QStringLiteral("The check stopped: ") + error.Message());
        return 1;
    }
    // A damaged catalogue does not stop the check: the findings then rest on the history alone,
    // and only this notice tells the user so.
    if (!report.catalogueMovedAside.isEmpty())
        PrintLine(m_err, QStringLiteral("The catalogue %1 was damaged; it was kept as %2 and the "
                                        "pictures were checked against the history alone.")
                             .arg(report.catalogue, report.catalogueMovedAside));
    if (report.noRecord)
        PrintLine(m_err, QStringLiteral("No record of %1: there is no catalogue %2 and no history "
                                        "to check the save folder against.")
                             .arg(report.userName, report.catalogue));
    for (const QString& group : std::as_const(report.unknownGroups))
        PrintLine(
            m_err,
            QStringLiteral("Unknown group \"%1\": the archive has no such group.").arg(group));

    if (m_json) {
        QJsonObject object;
        // Every kind's key is written even when its list is empty, so a script can read each array
        // without testing whether it is present.
        for (const Kind& kind : kKinds) {
            QJsonArray list;
            for (const TArchiveFinding& finding : report.*kind.list) {
                QJsonObject entry{{QStringLiteral("group"), finding.group},
                                  {QStringLiteral("path"), finding.path}};
                // A name that is no valid UTF-8 cannot travel as JSON text:
                // its bytes do, so that a script can name the file.
                if (!finding.nativePath.isEmpty())
                    entry.insert(QStringLiteral("pathBytes"),
                                 QString::fromLatin1(finding.nativePath.toBase64()));
                // A finding without detail gets no "detail" key at all, rather than an empty
                // string.
                if (!finding.detail.isEmpty())
                    entry.insert(QStringLiteral("detail"), finding.detail);
                list.append(entry);
            }
            object.insert(QLatin1String(kind.key), list);
        }
        object.insert(QStringLiteral("account"), report.userName);
        object.insert(QStringLiteral("catalogue"), report.catalogue);
        object.insert(QStringLiteral("noRecord"), report.noRecord);
        if (!report.catalogueMovedAside.isEmpty())
            object.insert(QStringLiteral("catalogueMovedAside"), report.catalogueMovedAside);
        object.insert(QStringLiteral("unknownGroups"),
                      QJsonArray::fromStringList(report.unknownGroups));
        // Always written; the array is empty when refetch was not asked for.
        object.insert(QStringLiteral("keptAs"), QJsonArray::fromStringList(keptAs));
        object.insert(QStringLiteral("whole"), report.Whole());
        // Compact JSON keeps the whole report on one line.
        PrintLine(m_out, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } else {
        PrintLine(m_out, QStringLiteral("Account: %1").arg(report.userName));
        PrintLine(m_out, QStringLiteral("Catalogue: %1").arg(report.catalogue));
        for (const Kind& kind : kKinds)
            for (const TArchiveFinding& finding : report.*kind.list)
                PrintLine(m_out, QStringLiteral("%1: %2%3")
                                     .arg(QLatin1String(kind.label), finding.path,
                                          finding.detail.isEmpty()
                                              ? QString()
                                              : QStringLiteral(" (%1)").arg(finding.detail)));
        for (const QString& name : std::as_const(keptAs))
            PrintLine(m_out, QStringLiteral("Kept as: %1").arg(name));
        // noRecord is tested first, so an account with nothing to check against prints that line,
        // not "whole" or "not whole".
        PrintLine(m_out, report.noRecord  ? QStringLiteral("No record to check against.")
                         : report.Whole() ? QStringLiteral("The archive is whole.")
                                          : QStringLiteral("The archive is not whole."));
        // For example, 2 missing and 1 damaged pictures print "The next run fetches 3 pictures
        // again."
        if (refetch && (!report.missing.isEmpty() || !report.damaged.isEmpty()))
            PrintLine(m_out, QStringLiteral("The next run fetches %1 pictures again.")
                                 .arg(report.missing.size() + report.damaged.size()));
    }
    // The status comes from Whole() alone and is the same in both output modes.
    return report.Whole() ? 0 : 1;
}
