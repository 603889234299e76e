// 16-bit mono PCM in a WAV file.
#pragma once

#include <cstdint>
#include <vector>

// The largest number of samples a WAV file's 32-bit sizes can hold.
inline constexpr uint64_t LargestWavSamples = (0xFFFFFFFFull - 36) / 2;

// The whole file: the RIFF header, the format and the samples.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);
