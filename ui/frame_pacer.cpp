#include "frame_pacer.h"

TFramePacer::TClock::time_point TFramePacer::NextFrameStart(TClock::time_point frameEnd) {
  if (!Started) {
    Started = true;
    Due = frameEnd;
  }
  Due += SpectrumFrameInterval;
  if (frameEnd - Due > SpectrumFrameInterval) Due = frameEnd;
  return Due;
}
