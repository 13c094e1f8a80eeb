#pragma once
// A fresh stand-in database behind the shared data module's "Data_Base" (the host's session
// adopted as DBSync leaves it), a driver for connections the forms open themselves, and the
// test driver answering dialogs and running modal forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "spine/shared_query.h"
#include "tests/support/fresh_database.h"

namespace fwtest {

class DatabaseFixture : public ::testing::Test, protected testsupport::FreshDatabase {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { Close(); }

  // Runs a statement on the host's session (fixture rows, checks).
  int64_t Exec(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->Exec(sql, values);
  }
  core::Variant Value(const std::string& sql, const std::vector<core::Variant>& values = {}) {
    return session->QueryValue(sql, values);
  }

  ui::testing::TestDriver ui;
};

// The pairs of the form's own controls (those it places itself, not aligned ones) that overlap
// or reach past its client area, as "A/B" or "A/form": a dialog laid out so that nothing runs into
// anything else gives none.
inline std::vector<std::string> Overlaps(const ui::TCustomForm& form) {
  std::vector<const ui::TControl*> placed;
  for (int i = 0; i < form.ControlCount(); ++i)
    if (form.Controls(i)->Align() == ui::TAlign::alNone) placed.push_back(form.Controls(i));
  std::vector<std::string> out;
  for (size_t a = 0; a < placed.size(); ++a) {
    const ui::TControl& p = *placed[a];
    if (p.Left() < 0 || p.Top() < 0 || p.Left() + p.Width() > form.ClientWidth() || p.Top() + p.Height() > form.ClientHeight())
      out.push_back(p.Name() + "/form");
    for (size_t b = a + 1; b < placed.size(); ++b) {
      const ui::TControl& q = *placed[b];
      if (p.Left() < q.Left() + q.Width() && q.Left() < p.Left() + p.Width() && p.Top() < q.Top() + q.Height() &&
          q.Top() < p.Top() + p.Height())
        out.push_back(p.Name() + "/" + q.Name());
    }
  }
  return out;
}

}  // namespace fwtest
