#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class IRegScriptSink;

// How reading a registry script ended.
struct TRegScriptOutcome
{
    bool ok = true;
    // One of the reader's error texts, empty when ok.
    QString error;
    // The line of the file (from 1) where reading stopped; 0 when the file as
    // a whole was refused or nothing went wrong.
    int fileLine = 0;
};

// Reads a registry script in the "REGEDIT4" text format and hands every key
// and value to a sink, in the order of the file. The first error ends the
// reading; whatever the sink took before it stays there. The text is read as
// UTF-8, or as Latin-1 when it is not valid UTF-8 (scripts written by older
// programs in an 8-bit code page). Any thread.
class TRegScriptReader
{
public:
    static TRegScriptOutcome Read(const QByteArray& bytes, const QString& fileName,
                                  IRegScriptSink& sink);

    static QString BadFormatText();
    static QString SyntaxErrorText(const QString& fileName, int index);
    static QString SetDataErrorText(const QString& valueName);
    static QString OpenKeyErrorText(const QString& key);

    // The file's lines, split at CR LF, LF or CR.
    static QStringList SplitLines(const QByteArray& bytes);
};
