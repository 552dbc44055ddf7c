/*
 * Copies the text and replaces each C0 and C1 control code and each direction control with U+FFFD.
 */
#include "cli/printabletext.h"

#include "core/safename.h"

QString PrintableText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || (u >= 127 && u <= 0x9F) || IsDirectionControl(u))
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}
