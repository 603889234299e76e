// Edit, Paste: a text typed into the machine one key at a time in its own
// frames, at the pace of the runner's --type. While it types, only its keys
// are down; the keys the user holds count again once it has ended.
#pragma once

#include <QObject>
#include <QString>
#include <bitset>
#include <optional>

#include "key_schedule.h"

// The pace of the typing, from the frame after Start on.
inline constexpr TTypingPace PastePace{0, TypingHoldFrames, TypingGapFrames, TypingEnterGapFrames};

class TPasteTyping : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts typing the text with the frame that runs next, in place of any
  // paste in progress. Characters with no Spectrum key are left out; when the
  // typing ends, LeftOut says how many and which.
  void Start(const QString& text);
  // Ends the typing where it is; LeftOut follows only when asked for.
  void Stop(bool withNotice);
  bool Active() const { return Schedule.has_value(); }

  // Whether the key is down in the frame that runs now.
  bool IsKeyDown(uint8_t virtualKey) const { return KeysDown.test(virtualKey); }
  // Called as each frame has ended: the keys of the next one.
  void FrameEnded();

 signals:
  // The typing has ended with characters left out; the text says which.
  void LeftOut(const QString& notice);

 private:
  void Advance();

  std::optional<TKeySchedule> Schedule;
  int64_t Frame = 0;
  std::bitset<256> KeysDown;
  QString Notice;
};

// The text the Spectrum's keys can type, with line ends as ENTER and the
// pound sign as its key, and the notice of what was left out: empty when
// nothing was.
struct TTypeableText {
  std::string Text;
  QString LeftOutNotice;
};
TTypeableText TypeableText(const QString& text);
