/*
 * Takes one length-prefixed block off the front of the buffer per call and leaves partial frames
 * buffered; an over-limit length clears the buffer and latches the reader, so every later call
 * reports rsOversized.
 */
#include "viewer/tframereader.h"

#include "core/handoffblock.h"

#include <QtEndian>

TFrameReader::Result TFrameReader::Next(QByteArray& block)
{
    if (m_bad)
        return rsOversized;
    if (m_buffer.size() < handoff::kFrameHeaderSize)
        return rsNeedMore;
    const quint32 size = qFromBigEndian<quint32>(m_buffer.constData());
    if (size > handoff::kMaxBlockSize) {
        m_bad = true;
        m_buffer.clear();
        return rsOversized;
    }
    if (m_buffer.size() - handoff::kFrameHeaderSize < qsizetype(size))
        return rsNeedMore;
    block = m_buffer.mid(handoff::kFrameHeaderSize, size);
    m_buffer.remove(0, handoff::kFrameHeaderSize + size);
    return rsBlock;
}
