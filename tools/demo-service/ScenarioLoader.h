#pragma once

#include "Scenario.h"

#include <optional>
#include <string>

namespace demo {

// A scenario, or the first fault found in it as "<field>: <what is wrong>",
// for example "versions[1].id: expected an integer".
struct ScenarioResult {
  std::optional<Scenario> scenario;
  std::string error;
};

ScenarioResult ParseScenario(const std::string& text);
ScenarioResult LoadScenario(const std::string& path);

}  // namespace demo
