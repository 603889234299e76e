/*
 * Finds a path's extension by its last dot.
 */
#include "file_name.h"

#include <cctype>

std::string LowerCaseExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // In "tapes.old/game" the last dot belongs to a directory.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}
