// erp-host: plays the ERP application that loads libestoquevendas.so.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::HostOptions options;
  try {
    options = host::ParseHostOptions(args);
  } catch (const host::UsageError& e) {
    std::cerr << "erp-host: " << e.what() << "\n\n" << host::HostUsage();
    return 2;
  }
  if (options.help) {
    std::cout << host::HostUsage();
    return 0;
  }
  try {
    host::RunHost(options);
  } catch (const std::exception& e) {
    std::cerr << "erp-host: " << e.what() << "\n";
    return 1;
  } catch (...) {
    std::cerr << "erp-host: unexpected failure\n";
    return 1;
  }
  return 0;
}
