#pragma once
// A program run as a user starts it, in a process of its own, and what it cost as the kernel
// counted it at its end; and a file read whole.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Execucao {
  double segundos = -1;  // wall time; -1 when the program failed or did not end with 0
  double cpu = 0;        // user and system time, seconds: what the run costs on a machine others share
  double picoMb = 0;     // peak resident size
};

// `argv[0]` is the program's path; standard input from `entrada`, standard output to `saida`,
// standard error kept unless `calaErros`.
inline Execucao Executa(std::vector<std::string> argv, const std::string& entrada = "/dev/null",
                        const std::string& saida = "/dev/null", bool calaErros = false) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto inicio = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(entrada.c_str(), O_RDONLY);
    const int out = ::open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    if (calaErros) ::dup2(::open("/dev/null", O_WRONLY), 2);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage uso{};
  ::wait4(pid, &status, 0, &uso);
  Execucao e;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return e;
  auto seg = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  e.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  e.cpu = seg(uso.ru_utime) + seg(uso.ru_stime);
  e.picoMb = static_cast<double>(uso.ru_maxrss) / 1024.0;
  return e;
}

inline std::string LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
