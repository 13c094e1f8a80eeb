#pragma once
// A double of an outside HTTP service for tests, benchmarks and the demo host: a server on
// 127.0.0.1 (port chosen by the system) that records every request and answers from a script.
// ClosingServer accepts a connection and closes it without a word; StallingServer takes the
// request and then never answers, or sends the headers of an answer and never its body, or
// answers whatever came (a TLS greeting, say) at once in plain HTTP.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http.h"

namespace net::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent, still encoded
  HttpHeaders headers;
  std::string body;
  std::string Header(const std::string& name) const;  // any letter case; empty when none
};

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  HttpHeaders headers;  // e.g. Location of a redirect
  std::chrono::milliseconds delay{0};  // waits before answering (a reply after the caller's time-out)
};

class LoopbackServer {
 public:
  // Answers every request with the handler's answer, or, while answers are queued, with the next one.
  using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

  void Queue(ScriptedAnswer answer);
  // The answer once the queue is empty (default: 404 with an empty body).
  void SetHandler(Handler handler);
  // What arrived so far, in order.
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  // Keeps only the count of requests, not their copies (for long benchmark runs).
  void SetRecording(bool record);
  // Told of every request with the status it was answered with (on the server's thread).
  using Observer = std::function<void(const RecordedRequest&, int status)>;
  void SetObserver(Observer observer);
  size_t RequestCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

class ClosingServer {
 public:
  ClosingServer();
  ~ClosingServer();
  int Port() const { return port_; }
  std::string BaseUrl() const;
  int Accepted() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  int accepted_ = 0;
};

class StallingServer {
 public:
  enum class Mode { Silent, HeadersOnly, PlainAnswer };
  explicit StallingServer(Mode mode);
  ~StallingServer();  // drops the connections it holds
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;
  int Port() const { return port_; }
  std::string BaseUrl() const;
  // The requests taken (their first line, "POST /links HTTP/1.1").
  std::vector<std::string> RequestLines() const;

 private:
  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<int> clients_;
  std::vector<std::string> lines_;
};

}  // namespace net::testing
