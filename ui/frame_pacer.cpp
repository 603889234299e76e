#include "frame_pacer.h"

TFramePacer::TClock::time_point TFramePacer::NextFrameStart(TClock::time_point frameEnd) {
  if (!Started) {
    Started = true;
    Due = frameEnd;
  }
  Due += SpectrumFrameInterval;
  // The frame that just ended was the one frame behind; the new grid starts
  // from it.
  if (frameEnd - Due > SpectrumFrameInterval) Due = frameEnd + SpectrumFrameInterval;
  return Due;
}
