#pragma once

#include <filesystem>

namespace demodriver {

// Both are regular files with the same bytes.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Every regular file under `expected` is under `actual` at the same relative path with the same bytes,
// and every folder of `expected` is a folder there. Extra files under `actual` are allowed.
bool HoldsTree(const std::filesystem::path& actual, const std::filesystem::path& expected);

}  // namespace demodriver
