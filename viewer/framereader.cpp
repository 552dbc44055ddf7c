/*
 * Splits a byte stream into blocks, each preceded by a big-endian 32-bit length. Next returns one
 * complete block per call and keeps any partial data buffered for the next call.
 */
#include "viewer/framereader.h"

#include "core/handoffblock.h"

#include <QtEndian>

TFrameReader::Result TFrameReader::Next(QByteArray& block)
{
    if (m_bad)
        return Result::Oversized;
    if (m_buffer.size() < handoff::kFrameHeaderSize)
        return Result::NeedMore;
    const quint32 size = qFromBigEndian<quint32>(m_buffer.constData());
    // An oversized length disables the reader for good: the buffer is dropped and every later call
    // returns Oversized, because the stream's framing is lost.
    if (size > handoff::kMaxBlockSize) {
        m_bad = true;
        m_buffer.clear();
        return Result::Oversized;
    }
    if (m_buffer.size() - handoff::kFrameHeaderSize < qsizetype(size))
        return Result::NeedMore;
    block = m_buffer.mid(handoff::kFrameHeaderSize, size);
    m_buffer.remove(0, handoff::kFrameHeaderSize + size);
    return Result::Block;
}
