#pragma once

#include "tools/groupsim/groupsimcommunity.h"

#include <QString>

// The addresses of the emulated service's pages, built the one way the pages
// themselves link to them, so that tests can predict every address the
// program fetches. Names are percent-encoded as UTF-8 (blanks in picture file
// names as "+", as a form value), so any name stays one path word.
// A value type; usable from any thread.
class GroupSimUrls
{
public:
    explicit GroupSimUrls(QString serviceBase);

    QString base() const { return m_base; }
    // The base address without its final "/".
    QString root() const;
    QString myGroups() const;
    QString group(const GroupSimGroup& group) const;
    // List page 1 is B + G + "/pictures", page n adds "?Page=" + n.
    QString pictures(const GroupSimGroup& group, int page = 1) const;
    // B + G + "/" + S + "?albumlist=" + id, S being AlbumSegment.
    QString albumLink(const GroupSimGroup& group, const GroupSimAlbum& album) const;
    // Page 1 is the album link; page n is B + G + "/" + S + "?Page=" + n.
    QString albumPage(const GroupSimGroup& group, const GroupSimAlbum& album, int page) const;
    QString photoPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                      const GroupSimPhoto& photo) const;
    // B + "_Secure/" + G + "/" + A + "/" + file + "?dc=" + id.
    QString image(const GroupSimGroup& group, const GroupSimAlbum& album,
                  const GroupSimPhoto& photo) const;
    QString shoebox(const GroupSimGroup& group) const;

    // A name as one path word: UTF-8, every byte but A-Z a-z 0-9 - . _ ~ as
    // %XX, and a word made only of dots fully encoded.
    static QString Segment(const QString& name);
    // The album's last path segment: Segment(name) + ".msnw".
    static QString AlbumSegment(const GroupSimAlbum& album);
    // A picture file name as the image address carries it: like Segment,
    // with blanks as "+".
    static QString FileSegment(const QString& name);
    // The reverse of Segment (and of FileSegment when plusIsBlank).
    static QString Decode(const QString& word, bool plusIsBlank = false);

private:
    QString m_base;
};
