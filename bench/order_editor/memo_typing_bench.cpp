// A key typed at the end of the order's observation (DBMemo5, data-aware) in the order editor
// opened from the order list, when the observation holds 1,000 / 3,950 / 10,000 characters, and
// the save that follows where the column takes the text (4,000 characters); through the form
// model, as the user's keys reach it. Goal: a key under 5 ms whatever the text's length. The floor
// is a plain memo of the form model alone taking the same keys at the same length.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "empresa_editor.h"
#include "pedido_bench.h"
#include "platform/ui/stdctrls.h"
#include "spread.h"

namespace {

constexpr int kTeclas = 40;

// Words of an observation, `n` characters.
std::string Texto(size_t n) {
  static const char* palavras[] = {"entregar ", "pela ", "manha ", "na ", "doca ", "tres ", "conferir ", "lacre "};
  std::string s;
  for (int i = 0; s.size() < n; ++i) s += palavras[i % 8];
  s.resize(n);
  return s;
}

// kTeclas keys typed into the focused control, each timed.
void Digita(PedidoBench& b, Tempos& t) {
  for (int k = 0; k < kTeclas; ++k) {
    Cronometro c;
    b.ui.Type(std::string(1, static_cast<char>('a' + k % 26)));
    t.Add(c);
  }
}

struct Plain : ui::TForm {
  explicit Plain(ui::TComponent* o) : ui::TForm(o) {
    SetName("F_Plain");
    Memo = ui::Make<ui::TMemo>(this, "Memo1", this);
  }
  ui::TMemo* Memo;
};

}  // namespace

int main() {
  PedidoBench b(kEmpresaEditor);
  b.session->Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                  "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, "
                  "MODO_EMBARQUE) VALUES (1, 1, 1, 'U', 2, 2, 20, 25, 0, 'L')");
  b.MostraLista();
  std::vector<std::string> linhas;
  double pior = 0;
  for (size_t tamanho : {size_t{1000}, size_t{3950}, size_t{10000}}) {
    const bool cabe = tamanho + kTeclas <= 4000;
    Tempos memo, piso, grava;
    for (int run = 0; run < 3; ++run) {
      b.session->Exec("UPDATE VELKA_VEN.PEDIDO SET OBSERVACAO_PEDIDO = :1 WHERE SEQUENCIAL_PEDIDO = 1",
                      {Texto(std::min<size_t>(tamanho, 3950))});
      b.Localiza(501);
      b.NoEditor([&](order_editor::TF_DigitacaoPedidoDetalhe& f) {
        b.ui.Focus(*f.DBMemo5);
        if (!cabe) {  // longer than the column: in the memo only, never saved
          b.ui.Type("x");
          f.DBMemo5->SetText(Texto(tamanho));
        }
        f.DBMemo5->SetSelStart(static_cast<int>(tamanho));
        Digita(b, memo);
        if (!cabe) {
          f.MainTable->Cancel();
          return;
        }
        Cronometro c;
        b.ui.Answer(ui::mrNo);  // "Fechar o pedido?"
        f.B_Grava->Click();
        grava.Add(c);
      });
      const size_t guardado = static_cast<size_t>(
          b.session->QueryValue("SELECT LENGTH(OBSERVACAO_PEDIDO) FROM VELKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").AsInteger());
      if (cabe && guardado != tamanho + kTeclas) {
        std::printf("the observation saved holds %zu characters, not %zu\n", guardado, tamanho + kTeclas);
        return 1;
      }
      auto* p = ui::CreateForm<Plain>(nullptr);
      p->Show();
      p->Memo->SetText(Texto(tamanho));
      b.ui.Focus(*p->Memo);
      p->Memo->SetSelStart(static_cast<int>(tamanho));
      Digita(b, piso);
      ui::TComponent::Free(p);
    }
    const double ratio = memo.CpuRatioTo(piso);
    pior = std::max(pior, ratio);
    char buf[512];
    std::snprintf(buf, sizeof buf, "a key typed into the observation of %zu characters: %s; a plain memo %s; the save %s",
                  tamanho, memo.Text(3).c_str(), piso.Text(3).c_str(), cabe ? grava.Text(1).c_str() : "- (longer than the column)");
    linhas.push_back(buf);
  }
  for (const std::string& l : linhas) std::printf("%s\n", l.c_str());
  std::printf("observation typing (goal: a key under 5 ms), worst ratio of the CPU medians to the plain memo: %.2fx\n", pior);
  return 0;
}
