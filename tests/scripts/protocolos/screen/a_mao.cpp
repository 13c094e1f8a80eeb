// Each hand-made shape once: the check must name all four.
namespace screen {

template <class Dialogo>
void MostraDialogo(TF_Editor* editor) {
  auto* f = ui::CreateForm<Dialogo>(editor);
  // The guard frees the form as the scope ends, whether ShowModal returns or throws.
  core::ScopeExit libera([&] { ui::TComponent::Free(f); });
  f->ShowModal();
}

void TF_Editor::B_LojasClick(ui::TObject*) {
  auto* lojas = ui::CreateForm<TF_Lojas>(this);
  lojas->ShowModal();
  ui::TComponent::Free(lojas);
}

void TF_Editor::Grava() {
  BaseDeDados().StartTransaction();
  MainTable->ApplyUpdates();
  BaseDeDados().Commit();
}

// AtualizaReserva runs on both paths: in the catch before the rethrow, and once more in the code
// after a normal return.
void TF_Editor::B_ReservaClick(ui::TObject*) {
  try {
    Reserva();
  } catch (...) {
    AtualizaReserva();
    throw;
  }
  AtualizaReserva();
}

}  // namespace screen
