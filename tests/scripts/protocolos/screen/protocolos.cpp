// The same work through the protocols: the check finds nothing here.
namespace screen {

void TF_Editor::B_LojasClick(ui::TObject*) { MostraUmaVez<TF_Lojas>(); }

void TF_Editor::Grava() {
  EmTransacao([this] { MainTable->ApplyUpdates(); });
}

void TF_Editor::B_ReservaClick(ui::TObject*) {
  ui::Afterwards atualiza([this] { AtualizaReserva(); }, this);
  Reserva();
}

void TF_Editor::B_CancelaClick(ui::TObject*) {
  try {
    Cancela();
  } catch (...) {
    Registra();  // a catch that adds to the failure, not an undo repeated after it
    throw;
  }
  Fecha();
}

}  // namespace screen
