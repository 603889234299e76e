// What a paste types: the characters the Spectrum's keys have, line ends of
// every kind as ENTER, and a notice of what was left out.
#include <gtest/gtest.h>

#include <string>

#include "paste_typing.h"

namespace {

TEST(PasteText, KeepsWhatHasAKeyAndNamesWhatIsLeftOut) {
  struct TCase {
    QString Clipboard;
    std::string Typed;
    QString Notice;
  };
  const TCase cases[] = {
      {"10 PRINT \"Hi\"; 6*7\n", "10 PRINT \"Hi\"; 6*7\n", ""},
      {"10 rem\r\n20 rem\r30 rem\n", "10 rem\n20 rem\n30 rem\n", ""},
      {"[~|\\{}]", "[~|\\{}]", ""},
      {QString::fromUtf8("price \u00A35"), "price `5", ""},
      {"a\tb", "ab", "1 character has no key on the Spectrum and was left out: tab."},
      {QString::fromUtf8("caf\u00E9 \u20AC\u00E9\u00A0\U0001F600"), "caf ",
       QString::fromUtf8("5 characters have no key on the Spectrum and were left out: \"\u00E9\", \"\u20AC\", "
                         "U+00A0, \"\U0001F600\".")},
      {QString(QChar(7)) + "x", "x", "1 character has no key on the Spectrum and was left out: U+0007."},
  };
  for (const TCase& c : cases) {
    const TTypeableText typeable = TypeableText(c.Clipboard);
    EXPECT_EQ(typeable.Text, c.Typed) << c.Clipboard.toStdString();
    EXPECT_EQ(typeable.LeftOutNotice.toStdString(), c.Notice.toStdString()) << c.Clipboard.toStdString();
  }
}

}  // namespace
