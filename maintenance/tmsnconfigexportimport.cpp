/*
 * Runs one export or import of the configuration on its own thread and gathers everything it did
 * into a TConfigTransferResult. run chooses the direction by mode and lets that half fill one
 * shared result. It turns a thrown std::exception into the unexpected text. Only then does it
 * publish the result, by setting the done flag with release order, so a reader whose acquire load
 * sees Done() true also sees the finished result. Each direction opens its own registry store on
 * the store path, whose callback adds store messages to the result, and closes it before any file
 * is copied.
 */
#include "maintenance/tmsnconfigexportimport.h"

#include "maintenance/texregistry.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

TMSNConfigExportImport::TMSNConfigExportImport(const QString& source, TMode mode,
                                               const QString& destination, const QString& storePath,
                                               QObject* parent)
    : QThread(parent), m_mode(mode), m_source(source), m_destination(destination),
      m_storePath(storePath)
{
}

TMSNConfigExportImport::~TMSNConfigExportImport()
{
    // Destruction blocks until run has returned, so run never writes into members that are already
    // gone.
    wait();
}

QString TMSNConfigExportImport::ScriptName()
{
    return QStringLiteral("registry.reg");
}

QString TMSNConfigExportImport::BrowserFolderName()
{
    return QStringLiteral("Browser");
}

void TMSNConfigExportImport::run()
{
    TConfigTransferResult result;
    try {
        if (m_mode == tmExport)
            ExportConfiguration(result);
        else
            ImportConfiguration(result);
    } catch (const std::exception& error) {
        result.unexpected = QString::fromLocal8Bit(error.what());
    }
    // The result is moved in before the flag is set; in the other order Done() could report true
    // while Result() still held the empty default.
    m_result = std::move(result);
    m_done.store(true, std::memory_order_release);
}

void TMSNConfigExportImport::ExportConfiguration(TConfigTransferResult& result)
{
    {
        // The inner scope ends the store, whose callback holds a reference to result, before the
        // files are copied.
        TRegistryStore store(m_storePath,
                             [&](const QString& text) { result.storeMessages << text; });
        TExRegistry registry(store);
        registry.SetRootKey(rrCurrentUser);
        QString error;
        if (!registry.ExportRegKey(TProfileStore::RootKey(),
                                   m_destination + QLatin1Char('/') + ScriptName(), &error))
            result.script = {false, error, 0};
    }
    result.files.leaveOut = {m_source + QLatin1Char('/') + ScriptName(),
                             m_source + QLatin1Char('/') + BrowserFolderName()};
    // The options may hold the proxy's password: the export keeps them as
    // private as the registry script beside them.
    result.files.ownerOnly = {m_source + QStringLiteral("/Data/Options.ini")};
    // A data root not made yet holds nothing to copy.
    if (QFileInfo(m_source).isDir())
        result.filesOk = CopyFolder(m_source, m_destination, true, &result.files);
}

void TMSNConfigExportImport::ImportConfiguration(TConfigTransferResult& result)
{
    const QString script = m_source + QLatin1Char('/') + ScriptName();
    // Without a script the store is never opened, yet the folder below is still copied.
    result.scriptFound = QFileInfo::exists(script);
    if (result.scriptFound) {
        TRegistryStore store(m_storePath,
                             [&](const QString& text) { result.storeMessages << text; });
        TExRegistry registry(store);
        registry.SetRootKey(rrCurrentUser);
        result.script = registry.ImportRegFile(script);
    }
    result.files.leaveOut = {script, m_source + QLatin1Char('/') + BrowserFolderName()};
    result.filesOk = CopyFolder(m_source, m_destination, true, &result.files);
}
