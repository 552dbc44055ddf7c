#pragma once

#include <QDir>
#include <QString>

// A path as a fact rather than as text: absolute (a relative one is taken
// from the working folder now) and clean, so that "./pictures", "pictures/"
// and "/home/ada/pictures" name one folder alike. Every path the archive
// stores or compares goes through it. Any thread.
inline QString AbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// True when path is folder or lies inside it; both are taken as facts.
inline bool PathInside(const QString& path, const QString& folder)
{
    const QString inner = AbsolutePath(path);
    const QString outer = AbsolutePath(folder);
    return inner == outer ||
           inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}
