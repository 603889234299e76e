// A window system without a window: the test holds host keys down, runs its
// own code where the window messages would be processed, answers the snapshot
// dialog in advance, and reads back every picture that was shown.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

struct TPresentedPicture {
  std::vector<uint8_t> Pixels;  // ScreenHeight rows of ScreenWidth indices
  std::array<TRgb, 16> Palette;
};

class THeadlessPlatform final : public TPlatform {
 public:
  void HoldKey(uint8_t virtualKey) { HeldKeys.set(virtualKey); }
  void ReleaseKey(uint8_t virtualKey) { HeldKeys.reset(virtualKey); }
  void ReleaseAllKeys() { HeldKeys.reset(); }
  // Exactly these keys are down, by virtual-key code.
  void HoldKeys(const std::bitset<256>& keys) { HeldKeys = keys; }

  // Runs at every ProcessMessages, that is between two frames of the machine.
  void SetMessageHandler(std::function<void()> handler) { MessageHandler = std::move(handler); }
  int ProcessMessagesCount() const { return ProcessMessagesCalls; }

  // Every key IsKeyDown was asked about, in order.
  const std::vector<uint8_t>& AskedKeys() const { return KeyQuestions; }
  void ForgetAskedKeys() { KeyQuestions.clear(); }

  // The answers of the coming snapshot dialogs; no value is a cancel, and so
  // is a dialog with no answer queued.
  void QueueSnapshotAnswer(std::optional<std::string> answer) { SnapshotAnswers.push_back(std::move(answer)); }
  int SnapshotQuestionCount() const { return SnapshotQuestions; }

  const std::vector<TPresentedPicture>& Pictures() const { return ShownPictures; }
  int CloseMainWindowCount() const { return CloseMainWindowCalls; }

  void ProcessMessages() override;
  bool IsKeyDown(uint8_t virtualKey) override;
  std::optional<std::string> AskSnapshotFile() override;
  void ShowPicture(const uint8_t* pixels, const TRgb* palette) override;
  void CloseMainWindow() override { ++CloseMainWindowCalls; }

 private:
  std::bitset<256> HeldKeys;
  std::function<void()> MessageHandler;
  int ProcessMessagesCalls = 0;
  std::vector<uint8_t> KeyQuestions;
  std::deque<std::optional<std::string>> SnapshotAnswers;
  int SnapshotQuestions = 0;
  std::vector<TPresentedPicture> ShownPictures;
  int CloseMainWindowCalls = 0;
};
