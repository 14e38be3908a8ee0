#pragma once
// Writes the generated set into a resource folder laid out like res/: skins/ (images and the
// layout files of both languages) and icons/.

#include <filesystem>
#include <string>
#include <vector>

#include "skin_description.hpp"

namespace kov::skin {

// JPEG quality of every skin image. The regeneration test compares decoded pixels, so a
// change here shows up as a difference to the committed set.
inline constexpr int kJpegQuality = 92;

// The text of one layout file in one language.
[[nodiscard]] std::string layoutFileText(const SkinDescription& skin, SkinLayoutFile file, bool english);

// Renders and writes everything; returns the files written, relative to resDir, with '/'
// separators. Throws std::runtime_error when a file cannot be written or a caption cannot be
// stored in a layout value.
std::vector<std::string> writeSkinSet(const SkinDescription& skin, const std::filesystem::path& resDir);

}  // namespace kov::skin
