#pragma once

#include <QString>
#include <QStringList>

// Reads the link targets and image sources of a page with gumbo, the way a
// browser tokenises it: values as written in the page with character
// references decoded, in document order. Pages whose tree would be too
// costly to build (see THtmlPrescan) are read from their link tags alone.
// Any thread.
class THtmlReader
{
public:
    // The href of every A tag that has one.
    static QStringList AnchorTargets(const QString& html);
    // The src of every IMG tag that has one.
    static QStringList ImageSources(const QString& html);
    // The name of every INPUT tag that has one (form fields).
    static QStringList InputNames(const QString& html);
};
