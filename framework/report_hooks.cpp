/*
 * Holds the one shared ReportHooks object, built on first use.
 */
#include "framework/report_hooks.h"

namespace framework {

ReportHooks& Reports() {
  static ReportHooks hooks;
  return hooks;
}

}  // namespace framework
