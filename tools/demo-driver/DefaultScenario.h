#pragma once

namespace demodriver {

// The versions of the demo service's default scenario, in the order the version list shows them.
struct ScenarioVersion {
  int row;
  int id;
};
inline constexpr int kScenarioVersions = 3;
inline constexpr ScenarioVersion kPaidVersion{1, 102};
inline constexpr ScenarioVersion kInstallerVersion{2, 103};

}  // namespace demodriver
