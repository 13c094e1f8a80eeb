#pragma once
// The user's rights on the current screen, as the list form and the record editor read them.
namespace framework {

struct TDireitos {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// One short-lived query on "Data_Base"; a right is denied exactly when its value is 1.
TDireitos LeDireitos();

}  // namespace framework
