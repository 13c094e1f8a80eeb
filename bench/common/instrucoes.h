#pragma once
// The instructions of one step, counted where the machine is too loaded for its times to tell:
// run the benchmark under
//   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=/tmp/cg.%p.out PROGRAM ...
// and each step counted here is dumped under its name ("desc: Trigger: Client Request: <name>",
// its "summary:" line the instructions). Outside valgrind the marks cost nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#define RUNNING_ON_VALGRIND 0
#endif

// Counts from its making to its end (or to Fim) as the step `nome`.
class Contagem {
 public:
  explicit Contagem(const char* nome) : nome_(nome) { CALLGRIND_TOGGLE_COLLECT; }
  ~Contagem() { Fim(); }
  void Fim() {
    if (!nome_) return;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(nome_);
    nome_ = nullptr;
  }
  Contagem(const Contagem&) = delete;
  Contagem& operator=(const Contagem&) = delete;

 private:
  const char* nome_;
};
