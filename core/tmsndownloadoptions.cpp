#include "core/tmsndownloadoptions.h"

#include "core/datafolders.h"
#include "core/fileerror.h"
#include "core/inidocument.h"
#include "core/soundplayer.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString kSection = QStringLiteral("Download");

// Integers may be written in decimal or with the prefix "0x"; anything else is no number.
std::optional<qint64> parseNumber(const QString& text)
{
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void readString(const IniDocument& doc, const char* key, QString& field)
{
    if (const auto text = doc.Value(kSection, QLatin1String(key)))
        field = *text;
}

void readInt(const IniDocument& doc, const char* key, int& field)
{
    if (const auto text = doc.Value(kSection, QLatin1String(key)))
        if (const auto number = parseNumber(*text))
            field = int(std::clamp<qint64>(*number, INT32_MIN, INT32_MAX));
}

void readBool(const IniDocument& doc, const char* key, bool& field)
{
    if (const auto text = doc.Value(kSection, QLatin1String(key)))
        if (const auto number = parseNumber(*text))
            field = *number != 0;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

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

void TMSNDownloadOptions::ClampNumbers()
{
    intThreadCount = std::clamp(intThreadCount, 1, 9);
    intTimeOut = std::clamp(intTimeOut, 10, 120);
    intMaxPictureMB = std::clamp(intMaxPictureMB, 1, 1024 * 1024);
    intMaxTransferTime = std::clamp(intMaxTransferTime, 1, 7 * 24 * 3600);
}

void TMSNDownloadOptions::ReadFrom(const IniDocument& doc)
{
    readString(doc, "strSaveDir", strSaveDir);
    readBool(doc, "boolDebugDownloads", boolDebugDownloads);
    readBool(doc, "boolIgnoreDuplicated", boolIgnoreDuplicated);
    readInt(doc, "intThreadCount", intThreadCount);
    readInt(doc, "intTimeOut", intTimeOut);
    readInt(doc, "intMaxPictureMB", intMaxPictureMB);
    readInt(doc, "intMaxTransferTime", intMaxTransferTime);
    ClampNumbers();
    readBool(doc, "boolEnableSoundEvents", boolEnableSoundEvents);
    readString(doc, "strSucessWaveFile", strSucessWaveFile);
    readString(doc, "strErrorWaveFile", strErrorWaveFile);
}

void TMSNDownloadOptions::WriteTo(IniDocument& doc)
{
    doc.SetValue(kSection, QStringLiteral("strSaveDir"), strSaveDir);
    doc.SetValue(kSection, QStringLiteral("boolDebugDownloads"), boolText(boolDebugDownloads));
    doc.SetValue(kSection, QStringLiteral("boolIgnoreDuplicated"), boolText(boolIgnoreDuplicated));
    ClampNumbers();
    doc.SetValue(kSection, QStringLiteral("intThreadCount"), QString::number(intThreadCount));
    doc.SetValue(kSection, QStringLiteral("intTimeOut"), QString::number(intTimeOut));
    doc.SetValue(kSection, QStringLiteral("intMaxPictureMB"), QString::number(intMaxPictureMB));
    doc.SetValue(kSection, QStringLiteral("intMaxTransferTime"),
                 QString::number(intMaxTransferTime));
    doc.SetValue(kSection, QStringLiteral("boolEnableSoundEvents"),
                 boolText(boolEnableSoundEvents));
    doc.SetValue(kSection, QStringLiteral("strSucessWaveFile"), strSucessWaveFile);
    doc.SetValue(kSection, QStringLiteral("strErrorWaveFile"), strErrorWaveFile);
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
        ClampNumbers();
        throw TFileError(error);
    }
    WriteTo(*doc);
    if (!doc->Save(path, &error))
        throw TFileError(error);
    return true;
}

void PlaySuccessSound(const TMSNDownloadOptions& options)
{
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strSucessWaveFile))
        SoundPlayer().PlayAndWait(options.strSucessWaveFile);
}

void PlayErrorSound(const TMSNDownloadOptions& options)
{
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strErrorWaveFile))
        SoundPlayer().PlayAndWait(options.strErrorWaveFile);
}
