#include "core/tmsndownloadoptions.h"

#include "core/datafolders.h"
#include "core/fileerror.h"
#include "core/inidocument.h"
#include "core/inikey.h"
#include "core/soundplayer.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Download");

} // namespace

TMSNDownloadOptions::TMSNDownloadOptions() : strSaveDir(DefaultSaveFolder())
{
    ResetSoundDefaults();
}

void TMSNDownloadOptions::ResetSoundDefaults()
{
    boolEnableSoundEvents = true;
    strSucessWaveFile = ProgramDataFolder() + QStringLiteral("ok.wav");
    strErrorWaveFile = ProgramDataFolder() + QStringLiteral("error.wav");
}

QList<IniKey> TMSNDownloadOptions::Keys()
{
    return {
        IniKey::Text(QStringLiteral("strSaveDir"), strSaveDir),
        IniKey::Switch(QStringLiteral("boolDebugDownloads"), boolDebugDownloads),
        IniKey::Switch(QStringLiteral("boolIgnoreDuplicated"), boolIgnoreDuplicated),
        IniKey::Number(QStringLiteral("intThreadCount"), intThreadCount, 1, 9),
        IniKey::Number(QStringLiteral("intTimeOut"), intTimeOut, 10, 120),
        IniKey::Number(QStringLiteral("intMaxPictureMB"), intMaxPictureMB, 1, 1024 * 1024),
        IniKey::Number(QStringLiteral("intMaxTransferTime"), intMaxTransferTime, 1, 7 * 24 * 3600),
        IniKey::Switch(QStringLiteral("boolEnableSoundEvents"), boolEnableSoundEvents),
        IniKey::Text(QStringLiteral("strSucessWaveFile"), strSucessWaveFile),
        IniKey::Text(QStringLiteral("strErrorWaveFile"), strErrorWaveFile),
    };
}

void TMSNDownloadOptions::ReadFrom(const IniDocument& doc)
{
    ReadIniKeys(doc, kSection, Keys());
}

void TMSNDownloadOptions::WriteTo(IniDocument& doc)
{
    WriteIniKeys(doc, kSection, Keys());
}

bool TMSNDownloadOptions::Load()
{
    m_loadError.clear();
    const QString path = OptionsFilePath();
    if (!QFileInfo::exists(path))
        return true;
    if (const auto doc = IniDocument::Load(path, &m_loadError))
        ReadFrom(*doc);
    return true;
}

bool TMSNDownloadOptions::Save()
{
    const QString path = OptionsFilePath();
    QString error;
    auto doc = IniDocument::Load(path, &error);
    if (!doc) {
        // The record holds the clamped numbers whatever happens to the file.
        ClampIniKeys(Keys());
        throw TFileError(error);
    }
    WriteTo(*doc);
    if (!doc->Save(path, &error))
        throw TFileError(error);
    return true;
}

void PlaySuccessSound(const TMSNDownloadOptions& options, ISoundPlayer& player)
{
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strSucessWaveFile))
        player.PlayAndWait(options.strSucessWaveFile);
}

void PlayErrorSound(const TMSNDownloadOptions& options, ISoundPlayer& player)
{
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strErrorWaveFile))
        player.PlayAndWait(options.strErrorWaveFile);
}
