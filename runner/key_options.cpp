/*
 * Turns the values of --key and --type into key codes and strokes, reporting what it cannot use as
 * BadInput under the option's name.
 */
#include "key_options.h"

#include <cctype>

#include "platform.h"
#include "run_error.h"

namespace {

using namespace VirtualKey;
using namespace SpectrumKey;

struct TNamedKey {
  const char* Name;
  uint8_t Key;
};

// KeyByName compares these with the upper-cased input, so a name added here must be in capitals to
// match.
constexpr TNamedKey NamedKeys[] = {
    {"ENTER", Return}, {"CAPS", CapsShift}, {"SYMBOL", SymbolShift}, {"SPACE", Space},
    {"K-UP", Up},      {"K-DOWN", Down},    {"K-LEFT", Left},        {"K-RIGHT", Right}, {"K-FIRE", Insert},
};

}  // namespace

uint8_t KeyByName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  // The key code of a letter or digit is its ASCII capital or digit: 'a' becomes 'A', 65. An empty
  // name matches neither here nor in the table and ends in the error.
  if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) || std::isdigit(static_cast<unsigned char>(upper[0])))) {
    return uint8_t(upper[0]);
  }
  for (const TNamedKey& key : NamedKeys) {
    if (upper == key.Name) return key.Key;
  }
  throw BadInput("--key", "'" + name + "' is not a key: use A-Z, 0-9, ENTER, CAPS, SYMBOL, SPACE, K-UP, K-DOWN, K-LEFT, K-RIGHT or K-FIRE");
}

std::vector<TKeyStroke> StrokesForTypeOption(const std::string& text) {
  std::string typed;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      typed += text[i];
      continue;
    }
    if (i + 1 == text.size()) throw BadInput("--type", "the text ends in a lone backslash; write \\\\ for a backslash");
    // Moves i past the escaped character, so of two backslashes and an n the second backslash
    // starts no new escape: the result is one backslash and an n.
    const char escaped = text[++i];
    if (escaped == 'n') {
      typed += '\n';
    } else if (escaped == '\\') {
      typed += '\\';
    } else {
      throw BadInput("--type", "\\" + std::string(1, escaped) + " is not an escape: \\n is ENTER and \\\\ a backslash");
    }
  }
  try {
    return StrokesForText(typed);
  } catch (const ETypingError& error) {
    throw BadInput("--type", error.what());
  }
}
