#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace service {

inline constexpr int kAppNumber = 2;
inline constexpr char kProgramVersion[] = "1.9.16.1";
inline constexpr int kGameId = 1;

// The parts of the identity that depend on the machine and the executable.
struct IdentityFields {
  std::string osv;  // GetOsVersionString
  int osb = 0;      // IsWow64
  std::string mid;  // GetMachineId
  std::string cid;  // GetChannelId
};

// Computes the fields afresh; nothing is cached between requests.
IdentityFields CollectIdentity();

// Makes every request carry `fields` instead of what CollectIdentity computes, until reset with nullopt.
// Tests use it, as they set the endpoint, to compare request bodies byte for byte; the wizard never does.
void SetIdentityOverride(std::optional<IdentityFields> fields);

// The identity members every request body starts with: `app`, `ver`, `osv`, `osb`, `mid`, `cid` and, when
// wanted, `gameid`. Integers stay JSON integers, texts stay JSON strings even when they hold only digits.
Json::Value MakeIdentityBody(const IdentityFields& fields, bool withGameId);
Json::Value MakeIdentityBody(bool withGameId);

// The running kernel's version as "major.minor.patch"; "0.0.0" when it cannot be read.
std::string GetOsVersionString();

// 1 when this 32-bit build runs on a 64-bit kernel, else 0.
int IsWow64();

// The distribution channel in an executable's file name: the run of ASCII letters and digits behind the
// name's first "_", ended by any other character or by the end of the name ("VellicorSetup_ab12" and
// "Setup_ab12 (1).exe" give "ab12"). Folder names are never searched. Empty when there is no such run.
std::string GetChannelId(std::string_view executablePath);

// GetChannelId of the running executable.
std::string GetChannelId();

}  // namespace service
