// Writes the two short sounds Harvella plays at the end of a download run:
// makesound ok|error FILE. The tones are computed here, so the sounds are
// the project's own and need no file of unknown origin in the tree:
// "ok" two rising notes, "error" two falling low notes. 16-bit mono PCM WAVE.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Note
{
    double hertz;
    double seconds;
};

// A sine tone with a short rise and a longer fade, so it starts and ends without a click.
void AddNote(std::vector<std::int16_t>& samples, const Note& note)
{
    const int count = static_cast<int>(note.seconds * kRate);
    const int rise = kRate / 200;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double level = 1.0;
        if (i < rise)
            level = static_cast<double>(i) / rise;
        else
            level = std::exp(-3.0 * (i - rise) / count);
        const double wave = std::sin(2.0 * std::numbers::pi * note.hertz * t) +
                            0.3 * std::sin(4.0 * std::numbers::pi * note.hertz * t);
        samples.push_back(static_cast<std::int16_t>(9000.0 * level * wave));
    }
}

void Put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteWave(const char* path, const std::vector<std::int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);        // size of the format block
    Put(out, 1, 2);         // PCM
    Put(out, 1, 2);         // mono
    Put(out, kRate, 4);     // samples a second
    Put(out, kRate * 2, 4); // bytes a second
    Put(out, 2, 2);         // bytes a sample frame
    Put(out, 16, 2);        // bits a sample
    out.write("data", 4);
    Put(out, data, 4);
    for (const std::int16_t s : samples)
        Put(out, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "ok") != 0 && std::strcmp(argv[1], "error") != 0)) {
        std::fputs("usage: makesound ok|error FILE\n", stderr);
        return 2;
    }
    std::vector<std::int16_t> samples;
    if (std::strcmp(argv[1], "ok") == 0) {
        AddNote(samples, {659.25, 0.12}); // E5
        AddNote(samples, {987.77, 0.28}); // B5
    } else {
        AddNote(samples, {311.13, 0.18}); // D#4
        AddNote(samples, {207.65, 0.40}); // G#3
    }
    if (!WriteWave(argv[2], samples)) {
        std::fprintf(stderr, "makesound: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
