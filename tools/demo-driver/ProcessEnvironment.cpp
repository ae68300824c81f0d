/*
 * Builds a child program's environment. MergedEnvironment puts this process's NAME=value pairs
 * into a sorted map, lets `extra` override them and writes them back out. CStringArray points at
 * those texts and adds the closing null.
 */
#include "ProcessEnvironment.h"

extern char** environ;

namespace demodriver {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    // Entries without '=' are dropped, and the value keeps everything after the first '=', so
    // A=b=c gives A the value b=c.
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : extra) merged[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> CStringArray(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace demodriver
