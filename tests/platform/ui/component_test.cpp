#include "platform/ui/component.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui {
namespace {

class TMySpeedButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
};

TEST(Component, OwnsInCreationOrderFindsByNameAndFreesLastFirst) {
  auto* owner = new TComponent(nullptr);
  auto* a = Make<TMenuItem>(owner, "Alpha");
  auto* b = Make<TMenuItem>(owner, "Beta");
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(owner->FindComponent("beta"), b);  // letter case ignored
  EXPECT_EQ(owner->FindComponent("Gamma"), nullptr);
  EXPECT_THROW(Make<TMenuItem>(owner, "ALPHA"), core::Exception);
  delete b;  // a freed component leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 2 - 1);
  delete owner;
}

// A name given up (renamed, cleared, its component freed) is free for another, and only the
// new name finds the component.
TEST(Component, RenamedAndFreedComponentsAreFoundByTheirNameOnly) {
  TComponent owner(nullptr);
  auto* a = Make<TMenuItem>(&owner, "Alpha");
  auto* b = Make<TMenuItem>(&owner, "Beta");
  a->SetName("Gamma");
  EXPECT_EQ(owner.FindComponent("alpha"), nullptr);
  EXPECT_EQ(owner.FindComponent("GAMMA"), a);
  EXPECT_THROW(b->SetName("gamma"), core::Exception);
  EXPECT_EQ(b->Name(), "Beta");  // a refused name leaves the old one
  EXPECT_EQ(owner.FindComponent("beta"), b);
  a->SetName("gAMMA");  // another letter case of its own name
  EXPECT_EQ(owner.FindComponent("Gamma"), a);
  b->SetName("");
  EXPECT_EQ(owner.FindComponent("Beta"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  auto* c = Make<TMenuItem>(&owner, "Beta");
  EXPECT_EQ(owner.FindComponent("beta"), c);
  TComponent::Free(a);
  EXPECT_EQ(owner.FindComponent("Gamma"), nullptr);
  EXPECT_EQ(Make<TMenuItem>(&owner, "Gamma")->Name(), "Gamma");
  TComponent other(nullptr);
  EXPECT_EQ(Make<TMenuItem>(&other, "Beta")->Owner(), &other);  // names are per owner
}

TEST(Component, ExactClassSkipsSubclassesWhileIsAcceptsThem) {
  TForm form(nullptr);
  Make<TSpeedButton>(&form, "B_Sair", &form);
  Make<TMySpeedButton>(&form, "B_Meu", &form);
  Make<TButton>(&form, "B_Ok", &form);
  std::vector<std::string> exact, any;
  for (TComponent* c : form.ComponentList()) {
    if (c->IsExactly<TSpeedButton>()) exact.push_back(c->Name());
    if (c->Is<TSpeedButton>()) any.push_back(c->Name());
  }
  EXPECT_EQ(exact, (std::vector<std::string>{"B_Sair"}));
  EXPECT_EQ(any, (std::vector<std::string>{"B_Sair", "B_Meu"}));
  EXPECT_EQ(form.FindComponent("B_Meu")->ClassName(), "TMySpeedButton");
}

TEST(Component, FreeNotificationClearsReferences) {
  TForm form(nullptr);
  auto* edit = Make<TEdit>(&form, "Edit1", &form);
  auto* menu = Make<TPopupMenu>(&form, "PopupMenu1");
  edit->SetPopupMenu(menu);
  TComponent::Free(menu);
  EXPECT_EQ(edit->PopupMenu(), nullptr);
}

// Every change of the model reaches the observers, so a view can follow it.
TEST(Component, ObserversSeeEveryChangeOnce) {
  struct Recorder : IChangeObserver {
    std::vector<std::pair<std::string, Change>> seen;
    void Changed(TComponent& c, Change what) override { seen.emplace_back(c.Name(), what); }
  } rec;
  TForm form(nullptr);
  auto* label = Make<TLabel>(&form, "L1", &form);
  AddChangeObserver(&rec);
  label->SetCaption("Olá");
  label->SetCaption("Olá");  // no change, no notice
  label->SetEnabled(false);
  label->Font()->SetColor(clRed);
  label->SetVisible(false);
  RemoveChangeObserver(&rec);
  label->SetCaption("depois");
  using P = std::pair<std::string, Change>;
  EXPECT_EQ(rec.seen, (std::vector<P>{{"L1", Change::Caption}, {"L1", Change::Enabled},
                                      {"L1", Change::Font}, {"L1", Change::Visible}}));
}

}  // namespace
}  // namespace ui
