/*
 * Runs the configuration export and import on the main thread. It chooses and checks the folder
 * and, for an import, asks about changed service addresses. It then runs TMSNConfigExportImport on
 * its own thread while a local event loop keeps the window handling events. After the thread ends,
 * addresses the user declined are written back over the imported options file. The transfer result
 * then becomes an error report covering the registry script's outcome, the copied and failed
 * files, and any other messages.
 */
#include "maintenance/tconfigcommands.h"

#include "core/datafolders.h"
#include "core/iprompts.h"
#include "core/textutil.h"
#include "core/tinidocument.h"
#include "core/trace.h"
#include "core/translate.h"
#include "maintenance/ifolderchooser.h"
#include "maintenance/serviceaddresses.h"
#include "maintenance/tmsnconfigexportimport.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <exception>

namespace {

// At most this many failed files are named; the rest are only counted, so 13 failures list 10 and
// add "... and 3 more.".
constexpr int kListedFiles = 10;

// canonicalFilePath resolves links and "..", but it is empty for a path that does not exist; the
// cleaned absolute path is used in that case.
QString Comparable(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// One folder is the other or lies inside it: a copy between them would copy
// into itself without end.
bool Overlapping(const QString& a, const QString& b)
{
    const QString x = Comparable(a);
    const QString y = Comparable(b);
    const auto inside = [](const QString& inner, const QString& outer) {
        // Comparing against outer with its trailing slash keeps a sibling such as /data2 from
        // counting as inside /data.
        return inner == outer || inner.startsWith(WithTrailingSlash(outer));
    };
    return inside(x, y) || inside(y, x);
}

QString FileLines(const TConfigTransferResult& result)
{
    QString text = Tr("Files copied: %1.").arg(result.files.copied.size());
    const QStringList& failed = result.files.notCopied;
    if (failed.isEmpty())
        return text;
    text += QLatin1Char('\n') + Tr("Not copied:");
    for (const QString& line : failed.mid(0, kListedFiles))
        text += QLatin1Char('\n') + line;
    if (failed.size() > kListedFiles)
        text += QLatin1Char('\n') + Tr("... and %1 more.").arg(failed.size() - kListedFiles);
    return text;
}

QString OtherLines(const TConfigTransferResult& result)
{
    QString text;
    for (const QString& line : result.storeMessages)
        text += QLatin1Char('\n') + line;
    if (!result.unexpected.isEmpty())
        text += QLatin1Char('\n') + Tr("The work stopped: %1").arg(result.unexpected);
    return text;
}

// What failed and what was done: the heading, the registry script's line,
// the files, and anything else that went wrong.
QString Report(const QString& heading, const QString& scriptLine,
               const TConfigTransferResult& result)
{
    return heading + QStringLiteral("\n\n") + scriptLine + QLatin1Char('\n') + FileLines(result) +
           OtherLines(result);
}

} // namespace

TConfigCommands::TConfigCommands(IPrompts& prompts, IFolderChooser& chooser,
                                 const QString& dataRoot, const QString& storePath)
    : m_prompts(prompts), m_chooser(chooser), m_dataRoot(dataRoot), m_storePath(storePath)
{
}

bool TConfigCommands::ExportConfigurationData()
{
    return Run(true);
}

bool TConfigCommands::ImportConfigurationData()
{
    return Run(false);
}

// Returns true after telling the user why, so Run stops before anything is copied.
bool TConfigCommands::Refused(const QString& folder, bool exporting)
{
    if (!Overlapping(folder, m_dataRoot))
        return false;
    m_prompts.ShowMessageBox(
        (exporting ? Tr("The configuration cannot be exported to %1: it is the data folder %2, "
                        "lies inside it or holds it. Please choose another folder.")
                   : Tr("The configuration cannot be imported from %1: it is the data folder %2, "
                        "lies inside it or holds it. Please choose another folder."))
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(m_dataRoot)),
        IPrompts::mkError, false);
    return true;
}

bool TConfigCommands::Run(bool exporting)
{
    // An export may need a new folder to write into; an import reads from an existing one.
    const std::optional<QString> folder =
        exporting ? m_chooser.ChooseFolder(Tr("Select a configuration save Dir"), true)
                  : m_chooser.ChooseFolder(Tr("Select a configuration Dir"), false);
    // Cancel or an empty choice returns false: nothing was done, so the caller need not reload its
    // settings.
    if (!folder || folder->isEmpty() || Refused(*folder, exporting))
        return false;
    // Asked before anything is copied; the rest of the import goes on either way.
    const std::optional<TServiceConfig> keptAddresses =
        exporting ? std::nullopt : AddressesToKeep(*folder);

    m_prompts.ShowProgress(exporting ? Tr("Exporting...") : Tr("Importing..."), 100);
    m_prompts.SetProgressStatus(exporting ? Tr("Exporting the configuration files...")
                                          : Tr("Importing the configuration files..."));
    // Source and target swap with the direction: an export copies the data root into the folder,
    // and an import copies the folder into the data root.
    TMSNConfigExportImport thread(exporting ? m_dataRoot : *folder,
                                  exporting ? TMSNConfigExportImport::tmExport
                                            : TMSNConfigExportImport::tmImport,
                                  exporting ? *folder : m_dataRoot, m_storePath);
    try {
        // The signal is connected before start, so the thread's end cannot be missed; exec is
        // skipped when the thread has already finished.
        QEventLoop loop;
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread.start();
        if (!thread.isFinished())
            loop.exec();
    } catch (const std::exception&) {
        Trace(exporting ? QStringLiteral("Problem with export thread")
                        : QStringLiteral("Problem with import thread"));
    }
    // wait runs even after an exception, so the thread object is not destroyed while its thread
    // still runs.
    thread.wait();
    m_prompts.ResetProgressWindow();
    // This runs only after the thread has finished, because the import may just have replaced the
    // options file with the imported one.
    if (keptAddresses)
        KeepAddresses(*keptAddresses);

    const TConfigTransferResult& result = thread.Result();
    const QString report =
        exporting ? ExportReport(*folder, result) : ImportReport(*folder, result);
    if (!report.isEmpty())
        m_prompts.ShowMessageBox(report, IPrompts::mkError, false);
    // True even when parts failed, since files or settings may already have changed.
    return true;
}

QString TConfigCommands::OptionsPathUnder(const QString& root)
{
    // Keeps the options file's place relative to the data root: with options at /r/cfg/Options.ini
    // under data root /r, an export folder /e gives /e/cfg/Options.ini.
    const QString relative = QDir(DataRootFolder(afExact)).relativeFilePath(OptionsFilePath());
    return root + QLatin1Char('/') + relative;
}

namespace {

// The addresses an options file gives the program, or nothing when there is
// no file to read.
std::optional<TServiceConfig> AddressesIn(const QString& optionsPath)
{
    // A missing or unreadable file means no addresses, so no question is asked about it.
    if (!QFileInfo(optionsPath).isFile())
        return std::nullopt;
    const std::optional<TIniDocument> doc = TIniDocument::Load(optionsPath);
    if (!doc)
        return std::nullopt;
    TServiceConfig config;
    config.ReadFrom(*doc);
    return config;
}

} // namespace

std::optional<TServiceConfig> TConfigCommands::AddressesToKeep(const QString& folder)
{
    const std::optional<TServiceConfig> imported = AddressesIn(OptionsPathUnder(folder));
    if (!imported)
        return std::nullopt;
    // When the data root has no readable options file, a default-constructed configuration is the
    // baseline for the comparison.
    const TServiceConfig current =
        AddressesIn(OptionsPathUnder(m_dataRoot)).value_or(TServiceConfig{});
    const QStringList changes = serviceaddresses::Changes(current, *imported);
    if (changes.isEmpty())
        return std::nullopt;
    const QString question =
        Tr("The imported options connect the program to other addresses:") +
        QStringLiteral("\n\n") + changes.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        Tr("Use these addresses? Cancel keeps the current ones; the rest of the configuration "
           "is imported either way.");
    // A confirmation returns nothing, so the imported addresses stay; only Cancel returns the
    // current ones to be written back.
    if (m_prompts.ShowMessageBox(question, IPrompts::mkConfirmation, true))
        return std::nullopt;
    return current;
}

void TConfigCommands::KeepAddresses(const TServiceConfig& current)
{
    const QString options = OptionsPathUnder(m_dataRoot);
    const std::optional<TServiceConfig> now = AddressesIn(options);
    // Nothing is written when the options file cannot be read after the import or already holds
    // the addresses being kept.
    if (!now || serviceaddresses::Changes(current, *now).isEmpty())
        return;
    QString error;
    if (!serviceaddresses::Write(options, current, error))
        m_prompts.ShowMessageBox(
            Tr("The imported options now hold other addresses, and the current ones could not "
               "be written back to %1: %2")
                .arg(QDir::toNativeSeparators(options), error),
            IPrompts::mkError, false);
}

QString TConfigCommands::ExportReport(const QString& folder, const TConfigTransferResult& result)
{
    // A full success yields an empty report, and Run shows no box for it.
    if (!result.Failed())
        return {};
    const QString script = TMSNConfigExportImport::ScriptName();
    return Report(Tr("The configuration was not exported completely to %1.")
                      .arg(QDir::toNativeSeparators(folder)),
                  result.script.ok
                      ? Tr("The profile settings were saved in %1.").arg(script)
                      : Tr("The profile settings were not saved: %1").arg(result.script.error),
                  result);
}

QString TConfigCommands::ImportReport(const QString& folder, const TConfigTransferResult& result)
{
    if (!result.Failed())
        return {};
    const QString script = TMSNConfigExportImport::ScriptName();
    QString scriptLine;
    // The most specific case wins: no script to read, read whole, stopped at a known line
    // (fileLine above 0), or failed without a line.
    if (!result.scriptFound)
        scriptLine = Tr("There were no profile settings (%1) to take over.").arg(script);
    else if (result.script.ok)
        scriptLine = Tr("The profile settings of %1 were taken over.").arg(script);
    else if (result.script.fileLine > 0)
        scriptLine = Tr("The profile settings stopped at line %1 of %2; the settings before it "
                        "were taken over: %3")
                         .arg(result.script.fileLine)
                         .arg(script, result.script.error);
    else
        scriptLine = Tr("The profile settings were not taken over: %1").arg(result.script.error);
    return Report(Tr("The configuration was not imported completely from %1.")
                      .arg(QDir::toNativeSeparators(folder)),
                  scriptLine, result);
}
