#pragma once

#include <map>
#include <string>
#include <vector>

namespace demodriver {

// This process's environment with `extra` added (replacing variables of the same name), as "NAME=value"
// texts for a new program.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra);

// The null-terminated array of pointers into `texts` that exec and spawn take; valid while `texts` is.
std::vector<char*> CStringArray(std::vector<std::string>& texts);

}  // namespace demodriver
