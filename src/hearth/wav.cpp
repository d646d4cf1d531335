/*
 * Turns RIFF WAVE bytes into mono float samples and writes such samples back as 16-bit PCM. The
 * decoder walks the chunks in file order, takes the layout from the format chunk and stops at the
 * first data chunk, so the format has to come first. Each frame is the average of its channels,
 * built in a local sound that replaces the caller's only on success. The helpers assemble and
 * split little-endian numbers byte by byte, so neither the host's byte order nor alignment
 * matters.
 */
#include "hearth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hearth {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// One sample of `bytes` bytes, little-endian, scaled into [-1, 1].
float Sample(const std::uint8_t* p, int bytes) {
  // Eight-bit samples are unsigned with silence at 128, so 0 gives -1 and 255 gives about 0.992;
  // the wider ones are signed.
  switch (bytes) {
    case 1: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 2: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 3: {
      // The three bytes go into the top of a 32-bit word, which puts their sign bit where the
      // int32 has its own: 00 00 80 becomes 0x80000000, which scales to -1.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24);
      return static_cast<float>(v / 2147483648.0);
    }
    default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
  }
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  // Lowest byte first; bytes above the asked width are dropped, so -1 widened to 0xFFFFFFFF is
  // written as FF FF when `bytes` is 2.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAVE file";
    return false;
  }
  int channels = 0, rate = 0, sampleBytes = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = U32(chunk + 4);
    // The loop condition keeps `body` within the file, so the unsigned subtraction in the next
    // test cannot wrap.
    const std::size_t body = at + 8;
    // A chunk that claims more than is left is a cut file: its data would be short.
    if (size > bytes.size() - body) {
      error = "the file ends inside a chunk";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end 16 bytes into the body; a longer format chunk is accepted and
      // its remainder skipped.
      if (size < 16) {
        error = "the format chunk is too short";
        return false;
      }
      const std::uint16_t format = U16(chunk + 8);
      channels = U16(chunk + 10);
      const std::uint32_t readRate = U32(chunk + 12);
      const int bits = U16(chunk + 22);
      // 0xFFFE (extensible) carries plain PCM too; its sub-format is not checked further.
      if (format != 1 && format != 0xFFFE) {
        error = "only integer PCM is read";
        return false;
      }
      // The rate is checked while still unsigned, so the later cast to int cannot turn negative.
      // Widths such as 12 bits fail the multiple-of-8 test.
      if (channels < 1 || channels > 8 || bits % 8 != 0 || bits < 8 || bits > 32 || readRate < 1000 || readRate > 192000) {
        error = "unsupported channels, bits or rate";
        return false;
      }
      rate = static_cast<int>(readRate);
      sampleBytes = bits / 8;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "the data comes before the format";
        return false;
      }
      const std::size_t frameBytes = static_cast<std::size_t>(channels) * sampleBytes;
      // A cut last frame is dropped: 16-bit stereo has 4-byte frames, so 10 bytes of data give 2
      // frames. The format checks keep the divisor at 1 or more.
      const std::size_t frames = size / frameBytes;
      // Tested before the samples are allocated; at 44100 Hz the limit is 600 * 44100 = 26460000
      // frames.
      if (static_cast<double>(frames) > kMaxSoundSeconds * rate) {
        error = "the sound is longer than " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " seconds";
        return false;
      }
      PcmSound read;
      read.rate = rate;
      read.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* frame = bytes.data() + body + f * frameBytes;
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += Sample(frame + c * sampleBytes, sampleBytes);
        read.samples[f] = std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f);
      }
      sound = std::move(read);
      return true;
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1u);
  }
  error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
  return false;
}

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The size counts what follows the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples.
  Put(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<std::uint32_t>(sound.rate), 4);
  // Bytes a second, then bytes a frame and bits a sample: one 16-bit channel takes 2 bytes a
  // frame.
  Put(out, static_cast<std::uint32_t>(sound.rate) * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, dataBytes, 4);
  for (float s : sound.samples) {
    // Clamping first keeps the result within 16 bits. 0.5 becomes 16384, and 1 becomes 32767,
    // which decodes to slightly less than 1.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)), 2);
  }
  return out;
}

}  // namespace hearth
