#include "DemoServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace demo {
namespace {

constexpr std::size_t kMaxBody = 1024 * 1024;
constexpr std::size_t kFullSpeedChunk = 64 * 1024;
// A throttled download sends one slice of its second's share this often.
constexpr auto kSliceInterval = std::chrono::milliseconds(50);
constexpr int kSlicesPerSecond = 20;

void Reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  response.set_content(answer.body, "application/json; charset=utf-8");
}

}  // namespace

DemoServer::DemoServer(const Scenario& scenario, const std::map<std::string, MadeFile>& files,
                       RequestLog& log)
    : scenario_(scenario), files_(files), log_(log) {}

DemoServer::~DemoServer() {
  Stop();
}

int DemoServer::Start(const std::string& certFile, const std::string& keyFile, int port, std::string& error) {
  server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
  if (!server_->is_valid()) {
    error = "cannot load the server certificate " + certFile;
    return 0;
  }
  server_->set_payload_max_length(kMaxBody);
  // Short keep-alive waits let Stop return soon; the wizard opens a new connection per request anyway.
  server_->set_keep_alive_timeout(1);
  server_->set_read_timeout(10, 0);
  // Without it the second TLS session ticket waits for the client's delayed acknowledgement, and every
  // answer on loopback arrives some 40 ms late: the answer follows the ticket in the same stream.
  server_->set_tcp_nodelay(true);
  const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                              : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return 0;
  }
  protocol_ = std::make_unique<ServiceProtocol>(scenario_, files_,
                                                "https://127.0.0.1:" + std::to_string(bound) + "/files/");
  Route();
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return bound;
}

void DemoServer::Stop() {
  stopping_->store(true);
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

void DemoServer::Route() {
  using Action = Answer (*)(ServiceProtocol&, const std::string&);
  static constexpr struct {
    const char* path;
    Action action;
  } kRoutes[] = {
      {"/v1/all", [](ServiceProtocol& p, const std::string& body) { return p.Catalogue(body); }},
      {"/v1/cv", [](ServiceProtocol& p, const std::string& body) { return p.Version(body); }},
      {"/v1/cp", [](ServiceProtocol& p, const std::string& body) { return p.PaymentCheck(body); }},
      {"/v1/rp", [](ServiceProtocol& p, const std::string& body) { return p.Report(body); }},
      {"/v1/bug", [](ServiceProtocol& p, const std::string& body) { return p.Report(body); }},
  };
  for (const auto& route : kRoutes) {
    const Action action = route.action;
    server_->Post(route.path, [this, action](const httplib::Request& request, httplib::Response& response) {
      log_.Record(request.method, request.path, request.body);
      Reply(response, action(*protocol_, request.body));
    });
  }
  server_->Get(R"(/files/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
    log_.Record(request.method, request.path, request.body);
    ServeFile(request.matches[1].str(), response);
  });
  const auto unknown = [this](const httplib::Request& request, httplib::Response& response) {
    log_.Record(request.method, request.path, request.body);
    Reply(response, ServiceProtocol::UnknownPath());
  };
  server_->Post(".*", unknown);
  server_->Get(".*", unknown);
}

void DemoServer::ServeFile(const std::string& name, httplib::Response& response) const {
  // Only the files this run made are served, looked up by name, so no request reaches another file.
  const auto found = files_.find(name);
  if (found == files_.end()) {
    Reply(response, ServiceProtocol::UnknownPath());
    return;
  }
  auto in = std::make_shared<std::ifstream>(found->second.path, std::ios::binary);
  if (!*in) {
    Reply(response, {500, R"({"code":"500","msg":"the file cannot be read"})"});
    return;
  }
  const std::uint64_t bytesPerSecond = scenario_.bytesPerSecond;
  const std::size_t chunk =
      bytesPerSecond == 0
          ? kFullSpeedChunk
          : static_cast<std::size_t>(std::max<std::uint64_t>(1, bytesPerSecond / kSlicesPerSecond));
  const std::shared_ptr<std::atomic<bool>> stopping = stopping_;
  // The server asks for the bytes of the requested range (or of the whole file) piece by piece and sets
  // Content-Length and Content-Range itself.
  response.set_content_provider(
      static_cast<std::size_t>(found->second.size), "application/octet-stream",
      [in, chunk, bytesPerSecond, stopping](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (bytesPerSecond != 0) std::this_thread::sleep_for(kSliceInterval);
        if (stopping->load()) return false;
        std::string buffer(std::min(length, chunk), '\0');
        in->clear();
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in->gcount() <= 0) return false;
        return sink.write(buffer.data(), static_cast<std::size_t>(in->gcount()));
      });
}

}  // namespace demo
