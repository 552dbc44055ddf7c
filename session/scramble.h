#pragma once

#include <QByteArray>

// The byte-wise scramble of the stored user name and passwords: each byte is
// XORed with the high byte of a 16-bit running key, and the key then moves on
// with the scrambled byte. Its keys and constants live here and nowhere else.
// Not encryption: it keeps the texts from being read at a glance. Any thread.
namespace scramble {

inline constexpr quint16 kUserKey = 0x3C6E;     // UMask and the profile passwords
inline constexpr quint16 kPasswordKey = 0x51D2; // Persistence
inline constexpr quint16 kMultiplier = 0x9E37;  // M
inline constexpr quint16 kIncrement = 0x7F4A;   // A

QByteArray Scramble(const QByteArray& plain, quint16 key);
QByteArray Unscramble(const QByteArray& scrambled, quint16 key);

} // namespace scramble
