// The global routines that work on controls: locking a container's edit controls and the per-user
// preferences kept for the check boxes of a group box.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/ini.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/stdctrls.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace spine {

namespace {

// Controls of the data-aware and grid-library families, known by class name so that this module
// does not depend on where (or whether) the form model defines them.
constexpr std::array<std::string_view, 1> kReadOnlyByName = {"TDBEdit"};
// The data-aware radio group is not among them: only the plain one is a "radio group" here.
constexpr std::array<std::string_view, 9> kEnabledByName = {
    "TcxRadioGroup", "TcxDBRadioGroup", "TDateEdit", "TDBDateEdit", "TcxDateEdit",
    "TcxDBDateEdit", "TDBLookupComboBox", "TcxGrid", "TcxDBCheckBox"};

template <size_t N> bool NamedIn(const std::array<std::string_view, N>& names, const ui::TControl& c) {
  std::string name = c.ClassName();
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

void Lock(ui::TControl& c, bool habilita) {
  auto* edit = dynamic_cast<ui::TCustomEdit*>(&c);
  if (edit && (c.Is<ui::TEdit>() || NamedIn(kReadOnlyByName, c))) {
    edit->SetReadOnly(!habilita);  // stays enabled, so its text can still be selected and copied
  } else if (edit || c.Is<ui::TButton>() || c.Is<ui::TSpeedButton>() || c.Is<ui::TRadioGroup>() ||
             c.Is<ui::TCustomCheckBox>() || NamedIn(kEnabledByName, c)) {
    c.SetEnabled(habilita);
  }
}

// The standard check boxes of the container and, at any depth, of its child containers.
template <class F> void EachCheckBox(const ui::TWinControl& container, F&& f) {
  for (ui::TControl* c : container.ControlList()) {
    if (auto* box = dynamic_cast<ui::TCheckBox*>(c)) f(*box);
    if (auto* inner = dynamic_cast<ui::TWinControl*>(c); inner && inner->ControlCount() > 0) EachCheckBox(*inner, f);
  }
}

// A Boolean text as the original platform reads one: a number (non-zero is true), "True" or "False".
bool TryTextToBool(const std::string& text, bool& out) {
  double number = 0;
  if (core::TryStrToFloat(text, number)) {
    out = number != 0;
    return true;
  }
  if (core::SameText(text, "True")) return out = true, true;
  if (core::SameText(text, "False")) return out = false, true;
  return false;
}

}  // namespace

void HabilitaControles(ui::TWinControl* Container, bool Habilita) {
  if (Container == nullptr) return;
  for (ui::TControl* c : Container->ControlList()) {
    if (auto* inner = dynamic_cast<ui::TWinControl*>(c); inner && inner->ControlCount() > 0)
      HabilitaControles(inner, Habilita);
    Lock(*c, Habilita);
  }
}

void GravaPreferenciaUsuario(const std::string& Form, ui::TWinControl* Grupo) {
  core::IniDocument ini;
  if (Grupo)
    EachCheckBox(*Grupo, [&](const ui::TCheckBox& box) {
      ini.WriteString(box.Name(), "Checked", box.Checked() ? "True" : "False");
    });
  // Check box names are identifiers, so the text is the same in the ANSI code page.
  std::string text = ini.ToString();
  SharedQuery q(
      "BEGIN\n"
      "  UPDATE VELKA.PREFERENCIA_USUARIO SET PREFERENCIA = :PREFERENCIA WHERE USERNAME = USER AND FORM = :FORM;\n"
      "  IF SQL%ROWCOUNT = 0 THEN\n"
      "    INSERT INTO VELKA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)\n"
      "    VALUES (VELKA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);\n"
      "  END IF;\n"
      "END;");
  q.ParamByName("FORM").SetAsString(Form);
  q.ParamByName("PREFERENCIA").SetAsBlob(text);
  q.ExecSQL();
}

void CarregaPreferenciaUsuario(const std::string& Form, ui::TWinControl* Grupo) {
  std::string text;
  {
    SharedQuery q(
        "SELECT P.PREFERENCIA FROM VELKA.PREFERENCIA_USUARIO P WHERE P.USERNAME = USER AND P.FORM = :FORM");
    q.ParamByName("FORM").SetAsString(Form);
    q.Open();
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) text = q.Fields(0).Value().Bytes();
  }
  // Read from memory, not through a file of the form's name: two sessions of one user would read
  // each other's.
  const core::IniDocument ini = core::IniDocument::Parse(text);
  if (!Grupo) return;
  EachCheckBox(*Grupo, [&](ui::TCheckBox& box) {
    bool checked = box.Checked();
    if (TryTextToBool(ini.ReadString(box.Name(), "Checked", checked ? "True" : "False"), checked))
      box.SetChecked(checked);
  });
}

}  // namespace spine
