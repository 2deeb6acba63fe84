// Small real PNG and WAV files for picture and sound fixtures (uncompressed deflate, no library needed).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

// Bitwise CRC-32, low bit first. The inversions on entry and exit cancel between calls, so passing
// an earlier result as `crc` continues it over further bytes.
inline uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBE32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

inline void PutLE(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

// The length counts `data` alone, while the checksum also covers the four type letters; `type`
// must have at least four characters.
inline void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// An RGBA PNG of one colour.
// An RGBA picture of the given pixels (width * height * 4 bytes, rows top to bottom).
inline std::string MakePngOf(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';   // filter: none
        raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    }
    // zlib stream of stored blocks.
    std::string z = "\x78\x01";
    size_t pos = 0;
    // Runs at least once, so even empty input gets the final block that ends the stream.
    do {
        // A stored block's length is a 16-bit field. A 100 x 200 picture has 200 * 401 = 80200 raw
        // bytes: one block of 65535, then a last one of 14665.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        PutLE(z, static_cast<uint32_t>(n), 2);
        // Deflate requires the length's ones' complement after it.
        PutLE(z, static_cast<uint32_t>(~n & 0xFFFF), 2);
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, filter bytes included; stored high byte first, unlike
    // the block lengths.
    uint32_t s1 = 1, s2 = 0;
    for (unsigned char c : raw) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutBE32(z, (s2 << 16) | s1);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(width));
    PutBE32(ihdr, static_cast<uint32_t>(height));
    ihdr += '\x08';   // bit depth
    ihdr += '\x06';   // RGBA
    ihdr += std::string(3, '\0');
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", "");
    return png;
}

inline std::string MakePng(int width, int height, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    return MakePngOf(width, height, rgba);
}

// A mono 16-bit WAV of a quiet square wave, `ms` long.
inline std::string MakeWav(int ms, int rate = 22050) {
    // Multiplied before dividing to keep precision, so `rate * ms` must fit in 32 bits.
    const uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000;
    std::string data;
    // As signed samples these are +1024 and -1024, switching every 50 samples: 220.5 Hz at the
    // default rate.
    for (uint32_t i = 0; i < samples; ++i) PutLE(data, (i / 50) % 2 ? 0x0400 : 0xFC00, 2);
    std::string wav = "RIFF";
    // 36 is what follows this field before the samples: 4 for "WAVE", 24 for the format chunk, 8
    // for the data header.
    PutLE(wav, 36 + static_cast<uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    PutLE(wav, 16, 4);
    PutLE(wav, 1, 2);   // PCM
    PutLE(wav, 1, 2);   // mono
    PutLE(wav, static_cast<uint32_t>(rate), 4);
    PutLE(wav, static_cast<uint32_t>(rate) * 2, 4);
    PutLE(wav, 2, 2);
    PutLE(wav, 16, 2);
    wav += "data";
    PutLE(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

}  // namespace gfxtest
