#pragma once
// A small window of the host's own while something long runs before the screens come up (the
// demo database made on the first start). It is a program of its own beside erp-host
// (erp-host-progress, built with the Qt view), so that the host itself needs no toolkit; without
// it, or without a screen a person looks at, nothing is shown.
#include <functional>
#include <string>
#include <sys/types.h>

#include "host/options.h"

namespace host {

// Whether a person sees this run's windows: a display is set, the run is not offscreen, captures
// nothing and the view is not switched off (ERP_VIEW=none). `env` reads a variable.
bool ShowsWindows(const HostOptions& options, const std::function<const char*(const char*)>& env);

// Shows the window with `text` while it lives (when `show`); closed when it goes.
class ProgressWindow {
 public:
  ProgressWindow(bool show, const std::string& text);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

 private:
  pid_t child_ = -1;
  int pipe_ = -1;  // its standard input: the end of the building closes it
};

}  // namespace host
