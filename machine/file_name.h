// What a file's name says about it.
#pragma once

#include <string>

// The extension of the file's name with its dot, in lower case: ".tzx" for
// "GAME.TZX"; empty when the name has none.
std::string LowerCaseExtension(const std::string& path);
