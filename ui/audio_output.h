// The loudspeaker through the host's audio output (Qt Multimedia, push mode):
// each frame's samples are written as the frame ends, so the sound keeps pace
// with the frames and stops when they stop. A little audio is kept queued, no
// more than the latency allows; a queue run dry (at the start, the frames
// held by a menu or a dialog, the sound switched off) starts again with a
// short silence, and nothing held back plays late. Without
// an audio device, or when it fails, one line on standard error and silence:
// the frames never wait for the sound.
#pragma once

#include <QAudioSink>
#include <QIODevice>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "sound.h"

class TAudioOutput : public QObject {
  Q_OBJECT

 public:
  TAudioOutput();
  ~TAudioOutput() override;

  // Makes and queues the samples of the frame that just ended.
  void AddFrame(const TFrameOutput& frame);
  void SetEnabled(bool enabled) { Enabled = enabled; }
  bool IsEnabled() const { return Enabled; }
  // Whether samples reach a device.
  bool IsPlaying() const { return Sink != nullptr; }

 private:
  // The audio queued for the device now, in milliseconds.
  int QueuedMilliseconds() const;
  void Fail(const QString& reason);
  void Write(const int16_t* samples, std::size_t count);

  bool Enabled = true;
  std::unique_ptr<QAudioSink> Sink;
  QIODevice* Device = nullptr;
  std::optional<TSoundSynthesizer> Synthesizer;
  std::vector<int16_t> Samples;
  std::vector<int16_t> Silence;
  double AverageQueue = 0;  // milliseconds
  std::chrono::steady_clock::time_point LastFrame;
};
