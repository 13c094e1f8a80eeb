// Boxes and pallets of the cold chambers reserved for an order item and released again, from the
// item editor's shipping page as a user would: what is offered, what the item still lacks, and
// what reaches the database.
#include "order_items/digitacao_pedido_detalhe_reserva.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "order_editor/pedido_detalhe_itens.h"
#include "order_items/digitacao_pedido_detalhe_produto.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/input.h"
#include "spine/global_routines.h"
#include "tests/order_items/itens_fixture.h"

namespace {

using core::Variant;
using order_items::TF_DigitacaoPedidoDetalheProduto;
using order_items::TF_DigitacaoPedidoDetalheReservaCaixa;
using order_items::TF_DigitacaoPedidoDetalheReservaPallet;

// Product 1001 (item 20 of order 502: 10 boxes) rests 12 hours. Chamber 1 sells, chamber 2 is the
// separation's, chamber 3 is not for sale. Offered: pallets 512 (4 boxes, the oldest), 120 (5)
// and 333 (6). Not offered: 401 in the separation chamber, 402 in chamber 3, 403 with an open
// separation problem, 404 not in stock, and on pallet 512 a shipped box, a cancelled one, one
// still resting and one of another product.
const char* const kCamaras = R"SQL(
UPDATE VELKA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1 WHERE USERNAME = USER;
UPDATE VELKA_VEN.PRODUTO SET PRINCIPAL = 1, TEMPO_INCUBACAO = 12 WHERE SEQUENCIAL_PRODUTO IN (1, 2);
INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (77, 1, 'Frigorífico', 1);
INSERT INTO VELKA_VEN.PARAMETROS (CODIGO_EMPRESA) SELECT 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM VELKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1);
UPDATE VELKA_VEN.PARAMETROS SET ID_CAMARA_SEPARACAO = 2 WHERE CODIGO_EMPRESA = 1;
INSERT INTO VELKA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) VALUES (1, 1, 'Câmara 01', 0);
INSERT INTO VELKA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) VALUES (2, 2, 'Separação', 0);
INSERT INTO VELKA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA) VALUES (3, 3, 'Interditada', 1);
INSERT INTO VELKA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES (11, 77, 1, 'R01-A');
INSERT INTO VELKA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES (12, 77, 1, 'R01-B');
INSERT INTO VELKA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES (13, 77, 2, 'SEP-01');
INSERT INTO VELKA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) VALUES (14, 77, 3, 'INT-01');
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (512, 'C', 11);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (120, 'I', 12);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (333, 'C', 11);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (401, 'C', 13);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (402, 'C', 14);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (403, 'C', 11);
INSERT INTO VELKA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (404, 'A', 11);
INSERT INTO VELKA_VEN.LOTE_SEPARACAO_OCORRENCIA (ID_LOTE_SEPARACAO_OCORRENCIA, ID_PALLET, DATA_ESTORNO) VALUES (1, 403, NULL);
INSERT INTO VELKA_VEN.LOTE_SEPARACAO_OCORRENCIA (ID_LOTE_SEPARACAO_OCORRENCIA, ID_PALLET, DATA_ESTORNO) VALUES (2, 333, SYSDATE - 1);
INSERT INTO VELKA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PALLET, DATA_PRODUCAO, DATA_VALIDADE)
  SELECT ID_PALLET * 10 + N, 900000 + ID_PALLET * 10 + N, 1, ID_PALLET, SYSDATE - D, SYSDATE + 60
    FROM (SELECT 512 ID_PALLET, 5 D, 4 QTDE FROM DUAL UNION ALL SELECT 120, 4, 5 FROM DUAL UNION ALL SELECT 333, 3, 6 FROM DUAL
          UNION ALL SELECT 401, 3, 1 FROM DUAL UNION ALL SELECT 402, 3, 1 FROM DUAL UNION ALL SELECT 403, 3, 1 FROM DUAL
          UNION ALL SELECT 404, 3, 1 FROM DUAL) P,
         (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL UNION ALL SELECT 4 FROM DUAL
          UNION ALL SELECT 5 FROM DUAL UNION ALL SELECT 6 FROM DUAL) Q
   WHERE Q.N <= P.QTDE;
INSERT INTO VELKA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PALLET, DATA_PRODUCAO, EXPEDIDO) VALUES (5127, 905127, 1, 512, SYSDATE - 5, 1);
INSERT INTO VELKA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PALLET, DATA_PRODUCAO, CANCELADO) VALUES (5128, 905128, 1, 512, SYSDATE - 5, 1);
INSERT INTO VELKA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PALLET, DATA_PRODUCAO) VALUES (5129, 905129, 1, 512, SYSDATE - 2 / 24);
INSERT INTO VELKA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PALLET, DATA_PRODUCAO) VALUES (5130, 905130, 2, 512, SYSDATE - 5);
)SQL";

// The tests share one arithmetic. Item 20 asks for 10 boxes, and a generated box's id is its
// pallet times ten plus its place, so 5121 is the first box of pallet 512 and its box number is
// 900000 + 5121 = 905121. An expectation can be worked out from those ids; changing kCamaras
// shifts nearly all of them.
class ReservasTest : public itenstest::ItensTest {
 protected:
  // The base set-up has to come first: the script runs on its session and updates products and an
  // employee that must already be there.
  void SetUp() override {
    ItensTest::SetUp();
    session->ExecuteScript(kCamaras);
  }

  // Item 20 of order 502 opened for change, `script` run in the item editor, left with Esc.
  void NoItem(std::function<void(TF_DigitacaoPedidoDetalheProduto&)> script) {
    // The expectations of a test sit inside callbacks, which do nothing if the item editor never
    // opens. This flag turns that silent pass into a failure.
    bool aberto = false;
    // The callbacks are nested in the order the windows open, and each is registered before the
    // click that opens its window. Answers follow the same rule: the No has to be waiting before
    // B_Grava raises its question.
    Altera(502, [&](editortest::TF_DigitacaoPedidoDetalhe& e) {
      ui.ExpectModal<TF_DigitacaoPedidoDetalheProduto>([&](TF_DigitacaoPedidoDetalheProduto& f) {
        aberto = true;
        EXPECT_TRUE(f.tsCriterioExpedicao->TabVisible());
        f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
        script(f);
        db::TQuery& item = f.Editor().Q_Item_Pedido;
        // Leaving asks about changed data only when the item has some, so the No is queued on that
        // condition. Queued without a question to meet, it would be left over for a later dialog.
        if (item.UpdatesPending() || spine::RegistroAlterado(&item)) ui.Answer(ui::mrNo);  // "Dados alterados"
        f.B_Sair->Click();
      });
      e.B_Altera->Click();
      ui.Answer(ui::mrNo);
      e.B_Grava->Click();
    });
    EXPECT_TRUE(aberto);
    // The message after << is built only when the expectation fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
    EXPECT_TRUE(ui.Unanswered().empty()) << ui.Unanswered().front().request.text;
  }
  // The values of `campo` of the selection, in the listed order.
  static std::vector<std::string> Lista(db::TQuery& q, const char* campo) {
    // Walking to Eof leaves the dataset at its end. A caller that then works on the current row
    // has to place it again with First or Locate, as the tests below do.
    std::vector<std::string> v;
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName(campo).AsString());
    return v;
  }
  // Locate moves the dataset's current row, and the click then goes to the row the grid has
  // focused. The click toggles the box, so a second call on the same row clears its tick. The
  // assertion leaves only this helper; the test itself goes on. Taking the base form lets it serve
  // boxes and pallets alike.
  static void Tique(order_items::TF_DigitacaoPedidoDetalheReserva& d, const char* chave, int valor) {
    ASSERT_TRUE(d.Q_Selecao.Locate(chave, Variant(valor))) << valor;
    ui::input::ClickCell(*d.cxGridSelecaoDBTV, d.cxGridSelecaoDBTV->Controller().FocusedRowIndex(),
                         d.cxGridSelecaoDBTV->FindColumnByFieldName("SELECIONADO"));
  }
  // Reads the table itself rather than a grid, and does not filter out cancelled rows. `coluna` is
  // pasted in as an SQL expression, so a concatenation or COUNT(*) works too; rows are sorted by
  // that expression, not by the order in which they were reserved.
  std::vector<std::string> Reservas(const char* tabela, const char* coluna) {
    std::vector<std::string> v;
    auto q = session->Query(std::string("SELECT ") + coluna + " FROM VELKA_VEN." + tabela +
                            " WHERE SEQUENCIAL_ITEM_PEDIDO = 20 ORDER BY 1");
    while (q->Next()) v.push_back(q->Value(0).AsString());
    return v;
  }
  // `extra` fills the last two columns in order, the separation's reading and the cancellation
  // date: "55, NULL" is a reservation already read, "NULL, SYSDATE" a cancelled one. The rows
  // bypass the form and its checks, so they are put in before the item editor opens.
  void ReservaCaixas(std::initializer_list<int> lotes, const char* extra = "NULL, NULL") {
    for (int lote : lotes)
      session->Exec(std::string("INSERT INTO VELKA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, "
                                "DATA_RESERVA, USUARIO_RESERVA, ID_LOTE_SEPARACAO_LEITURA, DATA_CANCELAMENTO) "
                                "VALUES (20, :1, SYSDATE, USER, ") + extra + ")",
                    {lote});
  }
};

// ---- what is offered -----------------------------------------------------------------------------

TEST_F(ReservasTest, OnlyFreeStockOfTheProductIsOfferedOldestFirst) {
  // A box of pallet 120 held by another item; a cancelled hold of one of 333 holds nothing.
  session->Exec("INSERT INTO VELKA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (99, 1201)");
  session->Exec("INSERT INTO VELKA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, DATA_CANCELAMENTO) "
                "VALUES (99, 3331, SYSDATE)");
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      EXPECT_EQ(d.Caption(), "Detalhe - Seleção de Caixas");
      EXPECT_EQ(d.B_Grava->Caption(), "&Reservar");
      EXPECT_FALSE(d.B_Novo->Visible());
      const std::vector<std::string> caixas = Lista(d.Q_Selecao, "ID_LOTE_ENTRADA");
      // The order follows production, not ids: pallet 512 was made 5 days ago, 120 four and 333
      // three, so 5121 precedes 1202. Box 1201 is missing because item 99 holds it, 3331 is
      // present because its hold was cancelled, and 5127 to 5130 are left out by their own state
      // or product. That makes 4 + 4 + 6 = 14 boxes.
      EXPECT_EQ(caixas, (std::vector<std::string>{"5121", "5122", "5123", "5124", "1202", "1203", "1204", "1205", "3331",
                                                  "3332", "3333", "3334", "3335", "3336"}));
      // Lista left the dataset at its end; the details below are those of box 5121.
      d.Q_Selecao.First();
      EXPECT_EQ(d.Q_Selecao.FieldByName("CAMARA_DESCRICAO").AsString(), "Câmara 01");
      EXPECT_EQ(d.Q_Selecao.FieldByName("ENDERECO_DESCRICAO").AsString(), "R01-A");
      EXPECT_EQ(d.Q_Selecao.FieldByName("NUMERO_CAIXA").AsString(), "905121");
      ui.Escape();
    });
    f.btnReservaCaixa->Click();
    // The box form was left with Esc and reserved nothing, so the pallet form counts the same free
    // stock.
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
      EXPECT_EQ(d.Caption(), "Detalhe - Seleção de Pallet");
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_PALLET"), (std::vector<std::string>{"512", "120", "333"}));
      EXPECT_EQ(Lista(d.Q_Selecao, "QUANTIDADE"), (std::vector<std::string>{"4", "4", "6"}))
          << "pallet 120 offers only its free boxes";
      ui.Escape();
    });
    f.btnReservaPallet->Click();
  });
}

// A company that keeps no separation chamber has none: its chambers' boxes are all offered.
TEST_F(ReservasTest, ACompanyWithoutASeparationChamberOffersAllItsChambers) {
  // In SQL an inequality against NULL is never true, so a query that simply compared each chamber
  // with this parameter would offer nothing at all.
  session->Exec("UPDATE VELKA_VEN.PARAMETROS SET ID_CAMARA_SEPARACAO = NULL");
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
      // Only 401 joins the list, after 333, which has the same production date. Pallets 402, 403
      // and 404 stay out for reasons that have nothing to do with the separation chamber.
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_PALLET"), (std::vector<std::string>{"512", "120", "333", "401"}));
      ui.Escape();
    });
    f.btnReservaPallet->Click();
  });
}

// The search text is bound: a quote, '%' and '_' are only themselves.
TEST_F(ReservasTest, SearchFindsTheTypedNumberAndTakesNothingAsSql) {
  struct Caso {
    const char* texto;
    std::vector<std::string> pallets;
  };
  // "12" is found inside both 512 and 120, and an empty text lists everything. As wildcards, "%"
  // would match all three pallets and "1_0" would match 120; taken literally they match none.
  // "abc" must give an empty list, not a conversion error.
  const Caso casos[] = {
      {"12", {"512", "120"}}, {"", {"512", "120", "333"}}, {"%", {}}, {"1_0", {}}, {"' OR 1=1 --", {}}, {"abc", {}},
  };
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
      // All the cases run in one open form, so each search starts from the list the one before
      // left. The empty text after "12" shows that a narrowed list widens again.
      for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(ui.Focus(*d.Word_Search));
        // Type sends keys to the focused field, so the previous case's text is cleared first.
        d.Word_Search->SetText("");
        ui.Type(c.texto);
        ui.Enter();
        EXPECT_EQ(Lista(d.Q_Selecao, "ID_PALLET"), c.pallets);
      }
      ui.Escape();
    });
    f.btnReservaPallet->Click();
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      d.Word_Search->SetText("90333");
      d.B_Pesquisa->Click();
      // "90333" is part of the box numbers 903331 to 903336 but of none of the ids 3331 to 3336,
      // so the six rows show that the search goes by box number. This search is started with the
      // button, the earlier ones with Enter.
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_LOTE_ENTRADA").size(), 6u);
      ui.Escape();
    });
    f.btnReservaCaixa->Click();
  });
  EXPECT_TRUE(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET").empty());
}

// ---- reserving -----------------------------------------------------------------------------------

TEST_F(ReservasTest, PalletsFillWhatTheItemLacksTheLastOnePartly) {
  ReservaCaixas({3331, 3332, 3333});
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_EQ(f.lbTotalItemReserva->Caption(), "10");
    // Three boxes are already held, so 10 - 3 = 7 are lacking. The caption pads to two digits,
    // except that nothing lacking reads "0".
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "07");
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_PALLET"), (std::vector<std::string>{"512", "120", "333"}));
      EXPECT_EQ(Lista(d.Q_Selecao, "QUANTIDADE"), (std::vector<std::string>{"4", "5", "3"}))
          << "333 offers the boxes not reserved one by one";
      // The three ticked pallets offer 4 + 5 + 3 = 12 boxes against the 7 lacking, so the save has
      // to cut somewhere.
      d.b_SelecionarTodos->Click();
      EXPECT_EQ(Lista(d.Q_Selecao, "SELECIONADO"), (std::vector<std::string>{"1", "1", "1"}));
      ui.Answer(ui::mrNo);
      d.B_Grava->Click();
      EXPECT_EQ(d.ModalResult(), ui::mrNone) << "No keeps the form";
      ui.Answer(ui::mrYes);
      // Ctrl+S takes the same path as the button. The ticks are not set again, so they must have
      // survived the No.
      ui.Key('S', ui::ssCtrl);
      EXPECT_EQ(ui.LastDialog()->request.text, "Deseja incluir os Pallet's selecionados na reserva?");
      EXPECT_NE(d.ModalResult(), ui::mrNone);
    });
    f.btnReservaPallet->Click();
    // The 7 are taken in listed order: all 4 of pallet 512, then 3 of the 5 in pallet 120, and
    // nothing is left for 333, which gets no row. The pallet sizes below count more than was
    // offered: 512 has its 4 free boxes plus the shipped, the cancelled and the resting one, which
    // makes 7, while its box of the other product is not counted.
    EXPECT_EQ(Lista(f.Q_ReservaPallet, "QUANTIDADE_RESERVADA"), (std::vector<std::string>{"4", "3"}));
    // The pallets' boxes of the product, whatever their state.
    EXPECT_EQ(Lista(f.Q_ReservaPallet, "QUANTIDADE"), (std::vector<std::string>{"7", "5"}));
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "0");
    // Fully reserved: the pallet form writes nothing and closes.
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
      d.b_SelecionarTodos->Click();
      ui.Answer(ui::mrYes);
      d.B_Grava->Click();
      EXPECT_NE(d.ModalResult(), ui::mrNone);
    });
    f.btnReservaPallet->Click();
  });
  // Still the two rows of the first save, so the second one added nothing. They are sorted as
  // text, which puts 120 ahead of 512, unlike the grid.
  EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || QUANTIDADE_RESERVADA || ':' || USUARIO_RESERVA"),
            (std::vector<std::string>{"120:3:" + session->UserName(), "512:4:" + session->UserName()}));
}

// "Disponível" may be lowered to what the pallet gives; more than it has free, zero or less is
// refused with nothing written.
// An offer is a whole number of volumes.
TEST_F(ReservasTest, APalletsOfferMayBeLoweredButNotRaisedOrEmptied) {
  const std::string limites = "Atenção! O Disponível do pallet 512 deve ser maior que zero e no máximo 4! Por favor verifique!";
  struct Caso {
    const char* disponivel;
    std::vector<std::string> reservado;
    std::string recusa = "";
  };
  // The upper limit is the 4 free boxes of pallet 512, not the 10 the item lacks. The fraction is
  // typed with a decimal comma and has its own message, although 1,5 lies within the limits.
  const Caso casos[] = {{"2", {"512:2"}},
                        {"5", {}, limites},
                        {"0", {}, limites},
                        {"-1", {}, limites},
                        {"1,5", {}, "Atenção! O Disponível do pallet 512 deve ser um número inteiro de volumes (1,5 não é)! "
                                    "Por favor verifique!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.disponivel);
    // An accepted case leaves its row behind, which would lower what pallet 512 offers to the next
    // case and show up in its result.
    session->Exec("DELETE FROM VELKA_VEN.ITEM_RESERVA_PALLET");
    NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
      ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaPallet>([&](TF_DigitacaoPedidoDetalheReservaPallet& d) {
        ASSERT_TRUE(d.Q_Selecao.Locate("ID_PALLET", Variant(512)));
        const int linha = d.cxGridSelecaoDBTV->Controller().FocusedRowIndex();
        EXPECT_TRUE(d.cxGridSelecaoDBTV->UserEditCell(linha, d.cxGridSelecaoDBTV->FindColumnByFieldName("QUANTIDADE"),
                                                      c.disponivel));
        Tique(d, "ID_PALLET", 512);
        // Starting from an empty list, dialog 0 is the confirmation and dialog 1 the refusal.
        ui.ClearDialogs();
        ui.Answer(ui::mrYes);
        d.B_Grava->Click();
        if (c.reservado.empty()) {
          ASSERT_EQ(ui.Dialogs().size(), 2u);
          EXPECT_EQ(ui.Dialogs()[1].request.text, c.recusa);
          EXPECT_EQ(d.ModalResult(), ui::mrNone);
          // A refusal keeps the form open, so it has to be left by hand; after an accepted save it
          // has already closed.
          ui.Escape();
        }
      });
      f.btnReservaPallet->Click();
    });
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || QUANTIDADE_RESERVADA"), c.reservado);
  }
}

// Boxes too are held to what the item lacks: more ticks than that are refused whole.
TEST_F(ReservasTest, BoxesAreHeldToWhatTheItemLacks) {
  ReservaCaixas({5121, 5122, 5123, 5124, 1201, 1202, 1203});
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "03");
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      // Seven boxes are held, so 3 are lacking and four ticks are one too many. Unlike pallets,
      // boxes are not trimmed to fit.
      for (int lote : {1204, 1205, 3331, 3332}) Tique(d, "ID_LOTE_ENTRADA", lote);
      ui.ClearDialogs();
      ui.Answer(ui::mrYes);
      d.B_Grava->Click();
      ASSERT_EQ(ui.Dialogs().size(), 2u);
      EXPECT_EQ(ui.Dialogs()[1].request.text,
                "Atenção! Foram selecionadas 4 caixas e faltam reservar 3 volumes do ítem! Por favor verifique!");
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      // This second click clears the tick on 3332 and leaves three for the 3 lacking. It relies on
      // the refusal having kept the ticks: had they been reset, it would tick 3332 instead.
      Tique(d, "ID_LOTE_ENTRADA", 3332);
      ui.Answer(ui::mrYes);
      d.B_Grava->Click();
      EXPECT_NE(d.ModalResult(), ui::mrNone);
    });
    f.btnReservaCaixa->Click();
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "0");
    EXPECT_EQ(Lista(f.Q_ReservaCaixa, "ID_LOTE_ENTRADA").back(), "3331");
    EXPECT_EQ(Lista(f.Q_ReservaCaixa, "CAMARA_DESCRICAO").back(), "Câmara 01");
  });
  // The 7 boxes held at the start and the 3 just saved. An aggregate returns a single row, hence a
  // list with one entry.
  EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "COUNT(*)"), (std::vector<std::string>{"10"}));
}

// Two users on the same box: the first one's reservation stands; the second is told, and none of
// his ticks is written.
TEST_F(ReservasTest, TwoUsersOnTheSameBoxTheFirstWinsTheOtherIsTold) {
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      Tique(d, "ID_LOTE_ENTRADA", 5121);
      Tique(d, "ID_LOTE_ENTRADA", 5122);
      {
        // The other user's row arrives after the ticks and before the save, so this form still
        // shows 5122 as free and the clash can be noticed only while saving. The row belongs to
        // item 77, which keeps it out of what Reservas reads.
        auto outro = oracle::StandInDatabase::Open(database->Path(), nullptr)->ConnectTrusted("OUTRO");
        outro->Exec("INSERT INTO VELKA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, DATA_RESERVA, "
                    "USUARIO_RESERVA) VALUES (77, 5122, SYSDATE, USER)");
      }
      ui.ClearDialogs();
      ui.Answer(ui::mrYes);
      d.B_Grava->Click();
      ASSERT_EQ(ui.Dialogs().size(), 2u);
      EXPECT_EQ(ui.Dialogs()[1].request.text,
                "Atenção! A caixa 905122 foi reservada por outro usuário. Nenhuma caixa foi reservada! Por favor "
                "verifique!");
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      // Box 5122 has left the list and 5123 has moved up to second place. Box 5121 is still
      // offered, so its tick left no reservation behind.
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_LOTE_ENTRADA").front(), "5121") << "listed afresh";
      EXPECT_EQ(Lista(d.Q_Selecao, "ID_LOTE_ENTRADA")[1], "5123");
      ui.Escape();
    });
    f.btnReservaCaixa->Click();
  });
  // Box 5121 was free and ticked as well, so a save that wrote box by box without undoing would
  // leave it here.
  EXPECT_TRUE(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA").empty());
  EXPECT_EQ(session->QueryValue("SELECT USUARIO_RESERVA FROM VELKA_VEN.ITEM_RESERVA_CAIXA WHERE ID_LOTE_ENTRADA = 5122")
                .AsString(),
            "OUTRO");
}

// ---- releasing -----------------------------------------------------------------------------------

TEST_F(ReservasTest, AReservationIsReleasedUnlessTheSeparationReadIt) {
  ReservaCaixas({5121});
  ReservaCaixas({5122}, "55, NULL");  // read by the separation
  session->Exec("INSERT INTO VELKA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, QUANTIDADE_RESERVADA) "
                "VALUES (20, 333, 2)");
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    // One box, another box and 2 from the pallet are held: 10 - 1 - 1 - 2 = 6.
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "06");
    f.Q_ReservaCaixa.Locate("ID_LOTE_ENTRADA", Variant(5122));
    ui.ClearDialogs();
    ui.Answer(ui::mrYes);
    f.btnExcluiReservaCaixa->Click();
    // The confirmation comes before the check on the separation's reading, so even a reservation
    // that cannot be deleted asks first, and the refusal is the second dialog.
    ASSERT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_EQ(ui.Dialogs()[0].request.text, "Deseja excluir a Caixa da reserva?");
    EXPECT_EQ(ui.Dialogs()[1].request.text, "Atenção! Esta reserva já foi lida pela separação e não pode ser excluída!");
    f.Q_ReservaCaixa.Locate("ID_LOTE_ENTRADA", Variant(5121));
    ui.Answer(ui::mrNo);
    f.btnExcluiReservaCaixa->Click();
    EXPECT_EQ(Lista(f.Q_ReservaCaixa, "ID_LOTE_ENTRADA").size(), 2u) << "No keeps it";
    // Lista has just moved the grid's dataset to its end; without this the deletion would not be
    // aimed at 5121.
    f.Q_ReservaCaixa.Locate("ID_LOTE_ENTRADA", Variant(5121));
    ui.Answer(ui::mrYes);
    f.btnExcluiReservaCaixa->Click();
    EXPECT_EQ(Lista(f.Q_ReservaCaixa, "ID_LOTE_ENTRADA"), (std::vector<std::string>{"5122"}));
    ui.Answer(ui::mrYes);
    f.btnExcluiReservaPallet->Click();
    EXPECT_TRUE(Lista(f.Q_ReservaPallet, "ID_PALLET").empty());
    // Releasing box 5121 gives back 1 and the pallet 2, so 6 becomes 9; only box 5122 still
    // counts.
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "09");
    ui.ClearDialogs();
    ui.Answer(ui::mrYes);
    f.btnExcluiReservaPallet->Click();  // an empty grid: nothing to delete
    // The question is asked even with no row to delete. It is the only dialog: neither a refusal
    // nor an error follows it.
    EXPECT_EQ(ui.Dialogs().size(), 1u);
  });
  EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA"), (std::vector<std::string>{"5122"}));
}

// A cancelled reservation is neither listed nor counted, and its box is free again.
TEST_F(ReservasTest, CancelledReservationsHoldNothing) {
  ReservaCaixas({5121, 5122}, "NULL, SYSDATE");
  ReservaCaixas({5123});
  session->Exec("INSERT INTO VELKA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, QUANTIDADE_RESERVADA, "
                "DATA_CANCELAMENTO) VALUES (20, 120, 5, SYSDATE)");
  NoItem([&](TF_DigitacaoPedidoDetalheProduto& f) {
    // Only box 5123 counts, 10 - 1 = 9. The two cancelled boxes and the pallet's cancelled 5 would
    // otherwise have brought it down to 2.
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "09");
    EXPECT_EQ(Lista(f.Q_ReservaCaixa, "ID_LOTE_ENTRADA"), (std::vector<std::string>{"5123"}));
    EXPECT_TRUE(Lista(f.Q_ReservaPallet, "ID_PALLET").empty());
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      const std::vector<std::string> caixas = Lista(d.Q_Selecao, "ID_LOTE_ENTRADA");
      // The first four entries are enough: 5121 and 5122 are back, 5123 is held and skipped, and
      // 1201 shows that the cancelled reservation of pallet 120 no longer keeps its boxes. Taking
      // four needs at least that many rows in the list.
      EXPECT_EQ(std::vector<std::string>(caixas.begin(), caixas.begin() + 4),
                (std::vector<std::string>{"5121", "5122", "5124", "1201"}));
      ui.Escape();
    });
    f.btnReservaCaixa->Click();
  });
}

// A new item is stored through the editor's save before its first reservation refers to it.
TEST_F(ReservasTest, ANewItemIsSavedBeforeItsFirstReservation) {
  Adiciona(502, [&](TF_DigitacaoPedidoDetalheProduto& f) {
    Digita(f, *f.Codigo_Produto, "1001");
    // The keys go to whichever field has the focus once the product code is entered; the total of
    // "02" further down shows that it was the quantity.
    ui.Type("2");
    ui.Tab();
    f.PageControl1->SetActivePage(f.tsCriterioExpedicao);
    ui.ExpectModal<TF_DigitacaoPedidoDetalheReservaCaixa>([&](TF_DigitacaoPedidoDetalheReservaCaixa& d) {
      Tique(d, "ID_LOTE_ENTRADA", 5121);
      ui.Answer(ui::mrYes);
      d.B_Grava->Click();
    });
    f.btnReservaCaixa->Click();
    EXPECT_EQ(f.lbTotalItemReserva->Caption(), "02");
    EXPECT_EQ(f.lbFaltamReserva->Caption(), "01");
    // The item is no longer being inserted but edited as an existing row, so a later save updates
    // it instead of adding it twice.
    EXPECT_EQ(f.Editor().Q_Item_Pedido.State(), db::dsEdit);
    // Answering No drops only what changed after that save; the item and its reservation are
    // already stored, as the query below finds.
    ui.Answer(ui::mrNo);
    f.B_Sair->Click();
  });
  EXPECT_TRUE(ui.Exceptions().empty()) << ui.Exceptions().front();
  // The new item's key is not known here and Reservas reads only item 20, so the item is reached
  // through its box. The join returns a row only if the reservation points to a stored item.
  EXPECT_EQ(session
                ->QueryValue("SELECT I.QUANTIDADE FROM VELKA_VEN.ITEM_RESERVA_CAIXA R JOIN VELKA_VEN.ITEM_PEDIDO I "
                             "ON I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO WHERE R.ID_LOTE_ENTRADA = 5121")
                .AsFloat(),
            2);
}

}  // namespace
