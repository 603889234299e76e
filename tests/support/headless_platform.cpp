/*
 * Each call from the machine is recorded here for the test to read back, and answered from what
 * the test set up beforehand.
 */
#include "headless_platform.h"

#include <algorithm>

void THeadlessPlatform::ProcessMessages() {
  // Counted first, so the handler already sees the current call in ProcessMessagesCount.
  ++ProcessMessagesCalls;
  if (MessageHandler) MessageHandler();
}

bool THeadlessPlatform::IsKeyDown(uint8_t virtualKey) {
  KeyQuestions.push_back(virtualKey);
  return HeldKeys.test(virtualKey);
}

std::optional<std::string> THeadlessPlatform::AskSnapshotFile() {
  ++SnapshotQuestions;
  if (SnapshotAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(SnapshotAnswers.front());
  SnapshotAnswers.pop_front();
  return answer;
}

void THeadlessPlatform::ShowPicture(const uint8_t* pixels, const TRgb* palette) {
  TPresentedPicture picture;
  // Copied, since the caller may draw its next frame into the same buffer.
  picture.Pixels.assign(pixels, pixels + ScreenWidth * ScreenHeight);
  std::copy(palette, palette + picture.Palette.size(), picture.Palette.begin());
  ShownPictures.push_back(std::move(picture));
}
