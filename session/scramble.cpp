/*
 * Both directions move the key on with the scrambled byte, so Unscramble started from the same key
 * steps through the same key sequence as Scramble and restores each byte.
 */
#include "session/scramble.h"

namespace scramble {
namespace {

quint16 Next(quint16 key, quint8 scrambledByte)
{
    // The sum is widened to 32 bits before the multiply, and the cast keeps only its low 16 bits.
    return quint16((quint32(key) + scrambledByte) * kMultiplier + kIncrement);
}

} // namespace

QByteArray Scramble(const QByteArray& plain, quint16 key)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto byte = quint8(quint8(plain[i]) ^ quint8(key >> 8));
        out[i] = char(byte);
        key = Next(key, byte);
    }
    return out;
}

QByteArray Unscramble(const QByteArray& scrambled, quint16 key)
{
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        // Here the input byte is already the scrambled one, so it feeds Next unchanged.
        const auto byte = quint8(scrambled[i]);
        out[i] = char(byte ^ quint8(key >> 8));
        key = Next(key, byte);
    }
    return out;
}

} // namespace scramble
