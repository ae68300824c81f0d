#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace demodriver {

struct WalkOptions {
  std::vector<std::string> wizard;     // the demo wizard's command
  std::filesystem::path requestLog;    // the demo service's request log
  std::filesystem::path serviceFiles;  // the files the demo service serves
  std::filesystem::path home;          // the wizards' (temporary) home
  std::filesystem::path shotDir;
  std::filesystem::path workDir;  // scratch images and the wizards' output
};

struct WalkResult {
  bool ok = false;
  std::string failure;             // the first step that failed
  std::vector<std::string> shots;  // file names, in the order taken
};

// The headless demo against the default scenario, on the X display of the environment, in the
// environment's (temporary) home: the paid version to the download page at 100 %; at 150 % the installer
// version's open order, the service dialog, and the coupon offer on closing, declined; at 100 % the free
// version downloaded and extracted, its folder opened; the installer version bought with the coupon,
// downloaded and started.
WalkResult WalkThrough(const WalkOptions& options);

}  // namespace demodriver
