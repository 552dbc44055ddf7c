#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

// The data block that carries one text from Harvella to Vistelle, and its
// framing on the local socket: a 4-byte big-endian length, then the block.
// Header-only, because both programs include it and neither links the
// other's libraries.
namespace handoff {

// A path is a few kilobytes at most; a larger block is not one of ours and is
// refused before anything is buffered for it.
inline constexpr quint32 kMaxBlockSize = 64 * 1024;
// The one byte the viewer answers once it has handled a text.
inline constexpr char kAcknowledge = '\x06';
inline constexpr int kFrameHeaderSize = 4;

// 0x01 (carries text), 0x03 (message kind), the text in UTF-8, 0x00, 0x00.
inline QByteArray EncodeBlock(const QString& text)
{
    QByteArray block;
    block += '\x01';
    block += '\x03';
    block += text.toUtf8();
    block += '\0';
    block += '\0';
    return block;
}

inline QByteArray FrameBlock(const QByteArray& block)
{
    QByteArray frame(kFrameHeaderSize, '\0');
    qToBigEndian<quint32>(quint32(block.size()), frame.data());
    return frame + block;
}

struct TDecodedText
{
    QString text;
    // False when the block ended before the zero byte closing its text: the
    // part read so far is the text.
    bool complete = true;
};

// A first byte 0x03 marks a block without text; otherwise the text runs from
// offset 2 up to the first zero byte and never beyond the block's size. The
// second byte (the message kind) is ignored.
inline TDecodedText DecodeBlock(const char* data, qsizetype size)
{
    if (size < 1)
        return {QString(), false};
    if (data[0] == '\x03')
        return {};
    if (size < 2)
        return {QString(), false};
    const char* text = data + 2;
    const auto* end = static_cast<const char*>(std::memchr(text, 0, size_t(size - 2)));
    if (!end)
        return {QString::fromUtf8(text, size - 2), false};
    return {QString::fromUtf8(text, end - text), true};
}

} // namespace handoff
