#include "platform/net/testing/loopback_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace net::testing {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) return v;
  return {};
}

// State shared by callers and httplib's worker threads. The mutex guards everything from queue to
// count; server and thread are managed by LoopbackServer's constructor and destructor.
struct LoopbackServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::deque<ScriptedAnswer> queue;
  Handler handler;
  Observer observer;
  std::vector<RecordedRequest> requests;
  bool record = true;
  size_t count = 0;

  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r{req.method, req.target, {}, req.body};
    // httplib adds these four entries itself; the client did not send them.
    for (const auto& [n, v] : req.headers)
      if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT") r.headers.emplace_back(n, v);
    ScriptedAnswer answer{404, "", "text/plain", {}, {}};
    Handler h;
    Observer o;
    {
      // Handler and observer are copied under the lock and run after its release, so they may call
      // back into the server, Requests() for one, without a deadlock. The request is stored before
      // its answer goes out, so a client that has the answer finds it in Requests() while
      // recording is on.
      std::lock_guard lock(mutex);
      ++count;
      o = observer;
      if (!queue.empty()) {
        answer = std::move(queue.front());
        queue.pop_front();
      } else {
        h = handler;
      }
      if (record) requests.push_back(r);
    }
    if (h) answer = h(r);
    // Runs before the delay, so the observer hears of a request whose caller may give up before
    // the answer leaves.
    if (o) o(r, answer.status);
    if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
    res.status = answer.status;
    for (const auto& [n, v] : answer.headers) res.set_header(n, v);
    if (!answer.body.empty()) res.set_content(answer.body, answer.contentType.c_str());
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { impl_->Serve(req, res); };
  impl_->server.Get(".*", serve).Post(".*", serve).Put(".*", serve).Delete(".*", serve).Patch(".*", serve);
  impl_->server.set_payload_max_length(64u << 20);
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw core::Exception("the loopback server could not bind to 127.0.0.1");
  // The port is bound before the thread starts, so port_ is already known; the wait below holds
  // the constructor until the server runs.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Stopping makes listen_after_bind return, so the join can finish; destroying a joinable
  // std::thread would end the process.
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LoopbackServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::Queue(ScriptedAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->queue.push_back(std::move(answer));
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

void LoopbackServer::SetObserver(Observer observer) {
  std::lock_guard lock(impl_->mutex);
  impl_->observer = std::move(observer);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  // Queued answers, the handler and the observer stay in place.
  impl_->requests.clear();
  impl_->count = 0;
}

void LoopbackServer::SetRecording(bool record) {
  std::lock_guard lock(impl_->mutex);
  // Turning it off keeps the requests already stored, and RequestCount still rises.
  impl_->record = record;
}

size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count;
}

// A listening socket on a free port of 127.0.0.1, for the servers that play a peer byte by byte.
static int ListenOnLoopback(const std::string& what, int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed sin_port asks the system for a free port, which getsockname then reads back into
  // addr.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (listener >= 0) ::close(listener);
    throw core::Exception("the " + what + " server could not listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return listener;
}

ClosingServer::ClosingServer() {
  listener_ = ListenOnLoopback("closing", port_);
  // Started in the body, when mutex_ and accepted_, declared after thread_, already exist.
  thread_ = std::thread([this] {
    for (;;) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;  // the listener was shut down
      char buf[4096];
      (void)::recv(client, buf, sizeof buf, 0);  // the request arrives, nothing goes back
      {
        // Counted before the close that the caller waits on.
        std::lock_guard lock(mutex_);
        ++accepted_;
      }
      ::close(client);
    }
  });
}

ClosingServer::~ClosingServer() {
  ::shutdown(listener_, SHUT_RDWR);
  // The shutdown makes accept fail and ends the loop. Joining before the close keeps the thread
  // from calling accept on a closed or reused descriptor.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string ClosingServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

int ClosingServer::Accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

StallingServer::StallingServer(Mode mode) : mode_(mode) {
  listener_ = ListenOnLoopback("stalling", port_);
  thread_ = std::thread([this] {
    for (;;) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;  // the listener was shut down
      char buf[8192];
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      std::string request(buf, n > 0 ? static_cast<size_t>(n) : 0);
      if (mode_ == Mode::HeadersOnly) {
        // Promises 100 bytes of body that do not follow, so the client gets its headers and then
        // waits. The closing NUL is left out by sizeof - 1.
        static const char kHeaders[] =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n";
        (void)::send(client, kHeaders, sizeof kHeaders - 1, MSG_NOSIGNAL);
      } else if (mode_ == Mode::PlainAnswer) {
        static const char kAnswer[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(client, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
      }
      std::lock_guard lock(mutex_);
      // In each mode the socket stays open until the destructor closes it, so the client sees no
      // end of connection.
      clients_.push_back(client);
      // Without a line break find gives npos and the whole read is kept; a failed read stores an
      // empty line.
      lines_.push_back(request.substr(0, request.find("\r\n")));
    }
  });
}

StallingServer::~StallingServer() {
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  for (int client : clients_) ::close(client);
}

std::string StallingServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> StallingServer::RequestLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace net::testing
