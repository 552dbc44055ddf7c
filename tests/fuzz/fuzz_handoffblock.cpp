// The viewer's reader of the hand-off stream: any bytes a local sender
// writes are cut into frames and each block decoded. No frame may buffer more
// than the block limit, a decoded text never runs past its block, and a text
// Harvella encodes decodes back unchanged.

#include "core/handoffblock.h"
#include "tests/fuzz/fuzzcheck.h"
#include "viewer/tframereader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The stream arrives in pieces of any size; the first byte picks the cut.
    const qsizetype piece = bytes.isEmpty() ? 1 : 1 + quint8(bytes.at(0)) % 64;
    TFrameReader reader;
    QByteArray block;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.Append(bytes.mid(at, piece));
        TFrameReader::Result result;
        while ((result = reader.Next(block)) == TFrameReader::rsBlock) {
            FUZZ_CHECK(block.size() <= qsizetype(handoff::kMaxBlockSize));
            const handoff::TDecodedText decoded =
                handoff::DecodeBlock(block.constData(), block.size());
            FUZZ_CHECK(decoded.text.toUtf8().size() <= qMax<qsizetype>(0, block.size() - 2) * 3);
            if (decoded.complete && !decoded.text.contains(QChar(0))) {
                const QByteArray again = handoff::EncodeBlock(decoded.text);
                FUZZ_CHECK(handoff::DecodeBlock(again.constData(), again.size()).text ==
                           decoded.text);
            }
        }
        if (result == TFrameReader::rsOversized)
            break;
    }
    const handoff::TDecodedText whole = handoff::DecodeBlock(bytes.constData(), bytes.size());
    FUZZ_CHECK(whole.text.size() <= bytes.size());
    return 0;
}
