#pragma once

#include <QByteArray>

class QTextDocument;

// Reads the text of a Rich Text Format file into a document with its
// paragraphs, tabs, bold, italic and underline; tables of fonts, colours and
// styles, pictures and other hidden groups are skipped. Enough to show a
// letter or a read-me formatted; anything it does not know is ignored.
void ReadRtf(const QByteArray& rtf, QTextDocument& document);
