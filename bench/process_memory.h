// This process's memory as the kernel reports it in /proc/self/status.
#pragma once

// A field of /proc/self/status given in KiB, for example "VmRSS" (resident
// now) or "VmHWM" (peak resident); -1 when it cannot be read.
long ProcessStatusKiB(const char* field);
