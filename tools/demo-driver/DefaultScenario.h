#pragma once

namespace demodriver {

// The versions of the demo service's default scenario, in the order the version list shows them.
struct ScenarioVersion {
  int row;
  int id;
  const char* file;        // the download's file name
  const char* gameFolder;  // the archive's top folder, for an archive that has one
  const char* marker;      // the file the installer writes in the download folder, for an installer
};
inline constexpr int kScenarioVersions = 3;
inline constexpr ScenarioVersion kFreeVersion{0, 101, "VellicorFree.zip", "VellicorFree", ""};
inline constexpr ScenarioVersion kPaidVersion{1, 102, "VellicorDeluxe.7z", "", ""};
inline constexpr ScenarioVersion kInstallerVersion{2, 103, "VellicorSetup.sh", "", "VellicorSetup.installed"};

}  // namespace demodriver
