// File, Save snapshot: the running machine written as a 48K .sna.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes as the file at path, whole or not at all: under a temporary
// name in the same folder, then renamed over it. A link is followed to the
// file it names. Refuses, changing nothing, a path that names anything but a
// regular file (a FIFO, a device, a folder) and the ROM image the machine runs
// (spectrum.rom in the working directory); raises EProgramFileError with the
// reason.
void WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes);

// The machine's state between two frames, its border included, written to
// path; raises EProgramFileError.
void SaveSnapshotFile(const std::string& path);
