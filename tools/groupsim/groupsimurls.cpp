/*
 * Builds the emulated service's addresses from one base that always ends in '/', and encodes names
 * into single path words. Every page address starts from group(), so a group's segment is encoded
 * the same way everywhere. Image addresses start from the base with "_Secure/" and encode the file
 * name with blanks as '+'. Decode reverses both encodings through Qt's percent decoding.
 */
#include "tools/groupsim/groupsimurls.h"

#include <utility>

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

QString encode(const QString& name, bool blankAsPlus)
{
    const QByteArray bytes = name.toUtf8();
    // A word made only of dots, such as "." or "..", would be read as a path step, so every one of
    // its bytes is escaped: ".." becomes "%2E%2E". An empty name stays empty.
    const bool onlyDots = !bytes.isEmpty() && bytes.count('.') == bytes.size();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // The blank test comes before the unreserved test, so with blankAsPlus "a b.jpg" becomes
        // "a+b.jpg". A literal '+' is not unreserved and becomes %2B, which keeps the two apart.
        if (blankAsPlus && c == ' ') {
            out += '+';
        } else if (isUnreserved(c) && !onlyDots) {
            out += c;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            // High nibble first, in upper case: the byte 0xC3 gives "%C3".
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

GroupSimUrls::GroupSimUrls(QString serviceBase) : m_base(std::move(serviceBase))
{
    // Appending the slash here lets every builder below concatenate without checking, and lets
    // root() chop exactly one character.
    if (!m_base.endsWith(QLatin1Char('/')))
        m_base += QLatin1Char('/');
}

QString GroupSimUrls::root() const
{
    return m_base.chopped(1);
}

QString GroupSimUrls::myGroups() const
{
    return m_base + QLatin1String("mygroups");
}

QString GroupSimUrls::group(const GroupSimGroup& group) const
{
    return m_base + Segment(group.name);
}

QString GroupSimUrls::pictures(const GroupSimGroup& group, int page) const
{
    const QString first = this->group(group) + QLatin1String("/pictures");
    // A page of 0 or below also yields the first-page address.
    return page <= 1 ? first : first + QLatin1String("?Page=") + QString::number(page);
}

QString GroupSimUrls::albumLink(const GroupSimGroup& group, const GroupSimAlbum& album) const
{
    return this->group(group) + QLatin1Char('/') + AlbumSegment(album) +
           QLatin1String("?albumlist=") + QString::number(album.id);
}

QString GroupSimUrls::albumPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                                int page) const
{
    if (page <= 1)
        return albumLink(group, album);
    return this->group(group) + QLatin1Char('/') + AlbumSegment(album) + QLatin1String("?Page=") +
           QString::number(page);
}

QString GroupSimUrls::photoPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                                const GroupSimPhoto& photo) const
{
    return this->group(group) + QLatin1Char('/') + AlbumSegment(album) +
           QLatin1String("?action=ShowPhoto&PhotoID=") + QString::number(photo.id);
}

QString GroupSimUrls::image(const GroupSimGroup& group, const GroupSimAlbum& album,
                            const GroupSimPhoto& photo) const
{
    return m_base + QLatin1String("_Secure/") + Segment(group.name) + QLatin1Char('/') +
           Segment(album.name) + QLatin1Char('/') + FileSegment(photo.fileName) +
           QLatin1String("?dc=") + QString::number(photo.id);
}

QString GroupSimUrls::shoebox(const GroupSimGroup& group) const
{
    return this->group(group) + QLatin1String("/shoebox.msnw?albumlist=0");
}

QString GroupSimUrls::Segment(const QString& name)
{
    return encode(name, false);
}

QString GroupSimUrls::AlbumSegment(const GroupSimAlbum& album)
{
    return Segment(album.name) + QLatin1String(".msnw");
}

QString GroupSimUrls::FileSegment(const QString& name)
{
    return encode(name, true);
}

QString GroupSimUrls::Decode(const QString& word, bool plusIsBlank)
{
    QByteArray bytes = word.toUtf8();
    if (plusIsBlank)
        bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}
