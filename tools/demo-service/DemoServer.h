#pragma once

#include "DemoFiles.h"
#include "RequestLog.h"
#include "Scenario.h"
#include "ServiceProtocol.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
struct Response;
}  // namespace httplib

namespace demo {

// The HTTPS server on 127.0.0.1: the wizard's five POST paths and the download files under "/files/".
class DemoServer {
 public:
  // Everything passed in must outlive the server.
  DemoServer(const Scenario& scenario, const std::map<std::string, MadeFile>& files, RequestLog& log);
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;
  ~DemoServer();

  // Binds 127.0.0.1:`port` (0: any free port) with the given certificate and key, and serves on a
  // thread of its own. The chosen port, or 0 with `error` set.
  int Start(const std::string& certFile, const std::string& keyFile, int port, std::string& error);
  // Ends every download in progress, stops listening and waits for the server's threads.
  void Stop();

 private:
  void Route();
  void ServeFile(const std::string& name, httplib::Response& response) const;

  const Scenario& scenario_;
  const std::map<std::string, MadeFile>& files_;
  RequestLog& log_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::unique_ptr<ServiceProtocol> protocol_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace demo
