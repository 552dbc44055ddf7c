#pragma once

#include <QtGlobal>

// The splitmix64 finaliser: spreads the bits of a counter or hash, so tokens
// and fault draws are fixed by the seed yet look unrelated to each other.
inline quint64 groupSimMix(quint64 value)
{
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}
