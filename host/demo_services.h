#pragma once
// The outside services of the demo on one machine: the e-document manager's registry query, the
// postal-code service and the card processor's checkout, played by loopback doubles that answer
// from the demo's own clients, and the demo's settings pointed at them for as long as the host runs. Started only on a
// demo database; a database of the host's own keeps its real settings. Every request the doubles
// answer is added to a log file (service, method, path and query, status; never a header or a
// body, where the passwords go), so that what the demo asked of them can be read afterwards.
#include <memory>
#include <string>

#include "platform/oracle/session.h"

namespace host {

class DemoServices {
 public:
  // Reads the clients on the session and writes the company's settings (the manager's user and
  // password are made afresh for each run). The log is appended to; it is created when missing.
  DemoServices(oracle::Session& session, int company, const std::string& logFile);
  ~DemoServices();
  DemoServices(const DemoServices&) = delete;
  DemoServices& operator=(const DemoServices&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
