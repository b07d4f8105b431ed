// The media types the desktop itself gives a file. Its default-program
// launcher (xdg-open, gio open, kde-open) chooses the program by the type
// the shared MIME database assigns from the file's name and content; GIO reads
// that database, so asking GIO answers what the desktop will decide.
//
// GIO is loaded only when first asked, so processes that never open an
// attachment (browser mode's start among them) do not pay for loading it.
// Without GIO every answer is empty and type relations are plain equality.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fenrow {

// The types the desktop assigns to a file of that name and content: judged
// from both together, from the name alone and from the content alone
// (duplicates and the unknown type left out).
std::vector<std::string> desktopTypesOf(const std::string& fileName, std::span<const std::uint8_t> content);

// True when type is ancestor or one of its kinds in the desktop's type tree
// (aliases and parent types followed: a Python script is an executable).
bool desktopTypeIsA(const std::string& type, const std::string& ancestor);

}  // namespace fenrow
