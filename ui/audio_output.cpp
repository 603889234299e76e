#include "audio_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int BytesPerSample = 2;
// The device's buffer holds far more than is queued, so that a frame's
// samples always fit; a queue that has run dry starts again with a short
// silence ahead of the frame's samples. That silence is the latency the
// window adds: the queue then stays at its level, the frames and the device
// both keeping real time.
constexpr int BufferMilliseconds = 100;
constexpr int PrimeMilliseconds = 40;
// The queue counts as run dry when no frame came for longer than it takes to
// play it.
constexpr auto HeldFrames = std::chrono::milliseconds(PrimeMilliseconds);
// The device's clock and the frames' drift apart slowly: one sample a frame
// left out, or said twice, brings the queue back when its average strays
// this far. The average follows the queue over about 32 frames, since the
// device takes the samples in blocks of several milliseconds.
constexpr double HighestAverageMilliseconds = PrimeMilliseconds + 25;
constexpr double LowestAverageMilliseconds = PrimeMilliseconds - 15;
constexpr double AverageWeight = 1.0 / 32;

}  // namespace

TAudioOutput::TAudioOutput() {
  // Qt's audio back end tells why it found no device in words of its own;
  // the one line below tells the user.
  const QtMessageHandler previousHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  qInstallMessageHandler(previousHandler);
  if (device.isNull()) {
    Fail(QStringLiteral("no audio output device"));
    return;
  }
  QAudioFormat format;
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  format.setSampleRate(DefaultSampleRate);
  if (!device.isFormatSupported(format)) format.setSampleRate(device.preferredFormat().sampleRate());
  if (!device.isFormatSupported(format)) {
    Fail(QStringLiteral("the audio output takes no 16-bit mono samples"));
    return;
  }
  Synthesizer.emplace(format.sampleRate());
  Sink = std::make_unique<QAudioSink>(device, format);
  Sink->setBufferSize(format.bytesForDuration(BufferMilliseconds * 1000));
  Device = Sink->start();
  if (!Device || Sink->error() != QAudio::NoError) {
    Fail(QStringLiteral("the audio output cannot be opened"));
    return;
  }
  connect(Sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    if (state == QAudio::StoppedState && Sink && Sink->error() != QAudio::NoError) {
      Fail(QStringLiteral("the audio output failed"));
    }
  });
}

TAudioOutput::~TAudioOutput() {
  if (Sink) Sink->stop();
}

void TAudioOutput::Fail(const QString& reason) {
  std::fprintf(stderr, "%s: %s; the emulator runs without sound\n",
               qPrintable(QCoreApplication::applicationName()), qPrintable(reason));
  // The sink is let go of later: this may run inside its own signal.
  if (Sink) Sink.release()->deleteLater();
  Device = nullptr;
}

int TAudioOutput::QueuedMilliseconds() const {
  if (!Sink) return 0;
  const qsizetype queued = Sink->bufferSize() - Sink->bytesFree();
  return int(Sink->format().durationForBytes(qint32(std::max<qsizetype>(queued, 0))) / 1000);
}

void TAudioOutput::AddFrame(const TFrameOutput& frame) {
  if (!Sink || !Enabled) return;
  Samples.clear();
  Synthesizer->AddFrame(frame, Samples);
  const auto now = std::chrono::steady_clock::now();
  const int queued = QueuedMilliseconds();
  if (Sink->state() == QAudio::IdleState || now - LastFrame > HeldFrames) {
    // Run dry, or nearly: at the start, after the frames were held, or after
    // the sound was off.
    Silence.assign(std::size_t(std::max(0, PrimeMilliseconds - queued) * Synthesizer->SampleRate() / 1000), 0);
    Write(Silence.data(), Silence.size());
    AverageQueue = PrimeMilliseconds;
  } else {
    AverageQueue += (queued - AverageQueue) * AverageWeight;
    if (AverageQueue > HighestAverageMilliseconds) {
      Samples.pop_back();
    } else if (AverageQueue < LowestAverageMilliseconds) {
      Samples.push_back(Samples.back());
    }
  }
  LastFrame = now;
  Write(Samples.data(), Samples.size());
}

void TAudioOutput::Write(const int16_t* samples, std::size_t count) {
  // The device takes what it has room for; more would wait in a queue of its
  // own, which has no bound, and play late.
  const std::size_t room = std::size_t(std::max<qsizetype>(Sink->bytesFree(), 0)) / BytesPerSample;
  count = std::min(count, room);
  if (count > 0) Device->write(reinterpret_cast<const char*>(samples), qint64(count * BytesPerSample));
}
