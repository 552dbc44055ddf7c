#pragma once

#include <QByteArray>

// Cuts the byte stream of one hand-off connection into data blocks: a 4-byte
// big-endian length, then that many bytes. A length over the block limit
// marks the stream as bad before anything is buffered for it.
class TFrameReader
{
public:
    enum Result
    {
        rsNeedMore,
        rsBlock,
        rsOversized,
    };

    void Append(const QByteArray& bytes) { m_buffer += bytes; }
    // The next whole block, if the buffer holds one.
    Result Next(QByteArray& block);

private:
    QByteArray m_buffer;
    bool m_bad = false;
};
