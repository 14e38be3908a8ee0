#pragma once
// Montages for the documentation: the three pages, the pickers and the warning dialog of one
// language, composed from a generated skin folder the way the program composes its window
// (state images copied by element, captions drawn at 10 points), so they show what a user
// sees rather than the bare images.

#include <filesystem>
#include <string>
#include <vector>

namespace kov::skin {

// Reads resDir/skins (layouts through the core's parser, images, default macros) and writes
// docsDir/skin-en.png and docsDir/skin-cn.png; returns the files written. Throws
// std::runtime_error when a layout file is missing or a montage cannot be written.
std::vector<std::filesystem::path> writeMontages(const std::filesystem::path& resDir,
                                                 const std::filesystem::path& docsDir);

}  // namespace kov::skin
