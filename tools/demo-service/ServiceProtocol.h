#pragma once

#include "DemoFiles.h"
#include "OrderBook.h"
#include "Scenario.h"

#include <json/value.h>

#include <map>
#include <string>

namespace demo {

// One answer of the service: the HTTP status and the JSON envelope {"code": "...", "data": {...}}.
struct Answer {
  int status = 200;
  std::string body;
};

// The answers to the wizard's requests, computed from the scenario. Safe to call from several threads.
class ServiceProtocol {
 public:
  // `scenario` and `files` must outlive the protocol. `filesUrl` is the address under which the files
  // are served, for example "https://127.0.0.1:4431/files/".
  ServiceProtocol(const Scenario& scenario, const std::map<std::string, MadeFile>& files,
                  std::string filesUrl);

  Answer Catalogue(const std::string& body) const;
  Answer Version(const std::string& body);
  Answer PaymentCheck(const std::string& body);
  // Run and crash reports: nothing is answered but the envelope.
  Answer Report(const std::string& body) const;

  // The answer to a path the service does not know.
  static Answer UnknownPath();

 private:
  void AddDownload(const demo::Version& version, Json::Value& data) const;

  const Scenario& scenario_;
  const std::map<std::string, MadeFile>& files_;
  std::string filesUrl_;
  OrderBook orders_;
};

// `text` with every byte but the unreserved ones of RFC 3986 written as %XX.
std::string PercentEncode(const std::string& text);

}  // namespace demo
