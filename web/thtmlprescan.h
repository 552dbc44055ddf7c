#pragma once

#include <QByteArray>

// A quick linear pass over a page that measures what a full HTML tree of it
// would cost: how deep its tags nest and how many attributes a tag carries.
// gumbo's tree building slows down with the square of both, so a hostile or
// broken page could stall a worker for hours. For such a page the pass also
// yields its A and IMG start tags alone, each reduced to the one attribute
// that is read, which gumbo reads in linear time. Any thread.
class THtmlPrescan
{
public:
    explicit THtmlPrescan(const QByteArray& html);

    // True when the page should not be built into a tree.
    bool TooCostly() const { return m_tooCostly; }
    // The A tags with their href and the IMG tags with their src, in the
    // order of the page, as a page of its own.
    const QByteArray& LinkTags() const { return m_linkTags; }

private:
    void Scan(const QByteArray& html);

    bool m_tooCostly = false;
    QByteArray m_linkTags;
};
