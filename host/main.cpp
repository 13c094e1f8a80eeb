// erp-host: plays the ERP application that loads libestoquevendas.so.
#include <malloc.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/options.h"

int main(int argc, char** argv) {
  // A search of a large company fills buffers of many megabytes and frees them again; kept in the
  // process's heap they serve the next ones, where the allocator would otherwise map fresh pages
  // for each and return them to the system at once.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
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
