/*
 * Builds a complete WAV file in memory: EncodeWav refuses an oversized input, then appends the 44
 * header bytes and the samples in file order through PutText and PutNumber, which only add at the
 * end.
 */
#include "wav_file.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint16_t PcmFormat = 1;
constexpr uint16_t Channels = 1;
constexpr uint16_t BytesPerSample = 2;

void PutText(std::vector<uint8_t>& bytes, const char* text) { bytes.insert(bytes.end(), text, text + std::strlen(text)); }

// Little-endian, as the format is.
void PutNumber(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  // 0x1234 with size 2 gives 34, 12.
  for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
  if (samples.size() > LargestWavSamples) throw std::length_error("too many samples for a WAV file");
  const uint32_t dataSize = uint32_t(samples.size() * BytesPerSample);
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + dataSize);
  PutText(bytes, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  PutNumber(bytes, 36 + dataSize, 4);
  PutText(bytes, "WAVE");
  PutText(bytes, "fmt ");
  PutNumber(bytes, 16, 4);
  PutNumber(bytes, PcmFormat, 2);
  PutNumber(bytes, Channels, 2);
  PutNumber(bytes, uint32_t(sampleRate), 4);
  PutNumber(bytes, uint32_t(sampleRate) * Channels * BytesPerSample, 4);
  PutNumber(bytes, Channels * BytesPerSample, 2);
  PutNumber(bytes, 8 * BytesPerSample, 2);
  PutText(bytes, "data");
  PutNumber(bytes, dataSize, 4);
  for (const int16_t sample : samples) PutNumber(bytes, uint16_t(sample), 2);
  return bytes;
}
