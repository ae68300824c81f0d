/*
 * Builds the identity members that open request bodies. The fields come from the platform, the
 * machine id and the executable's name, unless a test has set an override, which CollectIdentity
 * returns instead while it is set. The override sits behind a mutex, and the lock is released
 * before the platform is queried, so slow lookups never hold it.
 */
#include "service/Identity.h"

#include <mutex>

#include "platform/SystemInfo.h"
#include "service/MachineId.h"

namespace service {
namespace {

// Workers build their bodies on their own threads, so the override is guarded.
std::mutex g_overrideMutex;
std::optional<IdentityFields> g_override;

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

IdentityFields CollectIdentity() {
  {
    std::lock_guard lock(g_overrideMutex);
    if (g_override) return *g_override;
  }
  return {GetOsVersionString(), IsWow64(), GetMachineId(), GetChannelId()};
}

void SetIdentityOverride(std::optional<IdentityFields> fields) {
  std::lock_guard lock(g_overrideMutex);
  g_override = std::move(fields);
}

Json::Value MakeIdentityBody(const IdentityFields& fields, bool withGameId) {
  Json::Value body(Json::objectValue);
  body["app"] = kAppNumber;
  body["ver"] = kProgramVersion;
  body["osv"] = fields.osv;
  body["osb"] = fields.osb;
  body["mid"] = fields.mid;
  body["cid"] = fields.cid;
  if (withGameId) body["gameid"] = kGameId;
  return body;
}

Json::Value MakeIdentityBody(bool withGameId) {
  return MakeIdentityBody(CollectIdentity(), withGameId);
}

std::string GetOsVersionString() {
  return platform::OsVersion();
}

int IsWow64() {
  return platform::IsWow64();
}

std::string GetChannelId(std::string_view executablePath) {
  const std::size_t slash = executablePath.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
  const std::size_t underscore = name.find('_');
  // With no underscore there is no channel, so "Setup.exe" gives the empty text.
  if (underscore == std::string_view::npos) return {};
  std::size_t end = underscore + 1;
  while (end < name.size() && IsAsciiLetterOrDigit(name[end])) ++end;
  return std::string(name.substr(underscore + 1, end - underscore - 1));
}

std::string GetChannelId() {
  return GetChannelId(platform::ExecutablePath().string());
}

}  // namespace service
