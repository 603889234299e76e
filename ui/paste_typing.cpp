/*
 * Turns pasted text into a key schedule and steps through it frame by frame. Start filters the
 * text through TypeableText and builds the schedule, FrameEnded moves it on, and Stop discards it,
 * both at its end and on interruption. Whether Schedule holds a value is what marks a paste as in
 * progress.
 */
#include "paste_typing.h"

#include <QStringList>
#include <optional>
#include <string>

#include "typing.h"

namespace {

// The Spectrum's pound sign has the character code of the grave accent.
constexpr char32_t PoundSign = U'\u00A3';
constexpr char SpectrumPound = '`';

// The character in UTF-8 when a key of the Spectrum's types it.
std::optional<std::string> Typed(char32_t character) {
  const std::string text = QString::fromUcs4(&character, 1).toStdString();
  try {
    // Called only for its ETypingError; the strokes themselves are discarded.
    StrokesForText(text);
    return text;
  } catch (const ETypingError&) {
    return std::nullopt;
  }
}

// A character as the notice shows it: in quotes, or by its code when it
// shows as nothing.
QString Named(char32_t character) {
  if (character == U'\t') return QStringLiteral("tab");
  if (QChar::isSpace(character) || !QChar::isPrint(character)) {
    // A no-break space, for example, becomes U+00A0.
    return QStringLiteral("U+") + QString::number(uint(character), 16).toUpper().rightJustified(4, u'0');
  }
  return QLatin1Char('"') + QString::fromUcs4(&character, 1) + QLatin1Char('"');
}

}  // namespace

TTypeableText TypeableText(const QString& text) {
  TTypeableText typeable;
  QString lineEnds = text;
  // CRLF goes first; otherwise the lone-CR replacement would turn it into two line ends.
  lineEnds.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  int leftOut = 0;
  QStringList which;
  for (const char32_t character : lineEnds.toUcs4()) {
    if (character == PoundSign) {
      typeable.Text += SpectrumPound;
    } else if (const std::optional<std::string> typed = Typed(character)) {
      typeable.Text += *typed;
    } else {
      ++leftOut;
      const QString name = Named(character);
      // Each occurrence counts in leftOut, but a repeated character is named once.
      if (!which.contains(name)) which.append(name);
    }
  }
  if (leftOut > 0) {
    typeable.LeftOutNotice = QStringLiteral("%1 %2 no key on the Spectrum and %3 left out: %4.")
                                 .arg(leftOut)
                                 .arg(leftOut == 1 ? QStringLiteral("character has") : QStringLiteral("characters have"))
                                 .arg(leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                                 .arg(which.join(QStringLiteral(", ")));
  }
  return typeable;
}

void TPasteTyping::Start(const QString& text) {
  const TTypeableText typeable = TypeableText(text);
  Schedule.emplace(typeable.Text, PastePace);
  Notice = typeable.LeftOutNotice;
  Frame = 0;
  // Sets the keys of frame 0 now, without waiting for a FrameEnded.
  Advance();
}

void TPasteTyping::Stop(bool withNotice) {
  // With nothing being typed this does nothing, so a second Stop cannot repeat the notice.
  if (!Active()) return;
  Schedule.reset();
  KeysDown.reset();
  if (withNotice && !Notice.isEmpty()) emit LeftOut(Notice);
  Notice.clear();
}

void TPasteTyping::FrameEnded() {
  if (!Active()) return;
  ++Frame;
  Advance();
}

void TPasteTyping::Advance() {
  // Stop empties Schedule, so this must return before the schedule is read below.
  if (Frame >= Schedule->TypingEnd()) return Stop(true);
  KeysDown = Schedule->KeysDownIn(Frame);
}
