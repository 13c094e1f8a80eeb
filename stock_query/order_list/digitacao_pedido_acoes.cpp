// The order list's actions (members of TF_DigitacaoPedido): new, change, cancel, move, print, stock
// balance, loading list, export, and the button states of the focused order.
#include <vector>

#include "framework/dialogs.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/core/strings.h"
#include "platform/core/textforms.h"
#include "platform/ui/afterwards.h"
#include "platform/ui/application.h"
#include "platform/ui/modal_form.h"
#include "platform/ui/services.h"
#include "spine/export_routines.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pedido_statements.h"
#include "stock_query/order_list/permissoes_pedido.h"

namespace stock_query {

namespace {

// Goes behind an existing WHERE condition of a query that calls the order table PEDIDO. It keeps
// the orders whose key stands in CLAUSULA_IN under CHAVE 2, the same 2 that B_PrintClick and
// B_CarregamentoClick pass to the routines that clear and fill the list, so the list has to be
// written before the filter is used.
const char* const kFiltroClausulaIn =
    " AND EXISTS (SELECT 1 FROM VELKA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ";

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
bool Confirma(const std::string& texto) {
  return ui::MessageDlg(texto, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

std::string Texto(const db::TDataSet& d, const char* campo) { return d.FieldByName(campo).AsString(); }

}  // namespace

// Runs the search through the button itself, so that an action refreshes the list by the same road
// as the user, and then returns to the order `chave`. A null key asks for the search alone. An
// order that the new result no longer holds raises nothing here, as the answer of Locate is not
// used.
void TF_DigitacaoPedido::PesquisaELocaliza(const core::Variant& chave) {
  {
    // The flag is up only while the click runs. The inner block ends before Locate, and the scope
    // exit lowers the flag also when the search raises.
    ChamadaTelaDetalhe = true;
    core::ScopeExit fim([this] { ChamadaTelaDetalhe = false; });
    B_Localiza->Click();
  }
  if (!chave.IsNull() && MainTable.Active()) MainTable.Locate("SEQUENCIAL_PEDIDO", chave);
}

// The key is read after NovoRegistro returns, from the row MainTable then stands on, so that the
// new search can come back to it. With the table closed or empty the key is null and only the
// search runs.
void TF_DigitacaoPedido::B_NovoClick(ui::TObject*) {
  std::unique_ptr<IEditorPedido> editor = Dialogos().editor(*this);
  editor->DesabilitaHabilitarPedido();
  editor->NovoRegistro(MainTable);
  core::Variant chave = MainTable.Active() && !MainTable.IsEmpty() ? MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value()
                                                                   : core::Variant();
  PesquisaELocaliza(chave);
}

// Opens the focused order for change, or refuses it: a contract order is refused on every road,
// while the shipped and approved rules apply only when origem is "CA". The search at the end runs
// after a refusal too.
void TF_DigitacaoPedido::B_AlteraClick(ui::TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  const db::TQuery& m = MainTable;
  // The text is put together before the editor opens, so it holds the client, value, weight and
  // items as they were before the change.
  Log = "(Alteração): Pedido: " + Texto(m, "NUMERO_PEDIDO") + " - Usuário: " + core::Trim(spine::RetornaUsuario()) +
        "; Data: " + core::DateToStr(spine::DataHoraServidor()) + "; Cliente: " + Texto(m, "CODIGO_CLIENTE") + "-" +
        Texto(m, "NOME_FANTASIA_CLIENTE") + "; Agente: " + Texto(m, "CODIGO_REPRESENTANTE") + "-" +
        Texto(m, "NOME_FANTASIA_REPRESENTANTE") + "; Valor: " + Texto(m, "VALOR_TOTAL") + "; Cond Pagto: " +
        Texto(m, "CODIGO_CONDICAO_PAGAMENTO") + "-" + Texto(m, "DESCRICAO_CONDICAO_PAGAMENTO") + "; Peso: " +
        Texto(m, "PESO") + "; Qtde Itens: " + Texto(m, "QUANTIA_ITENS") + "; Categoria Pedido: " +
        Texto(m, "SEQUENCIAL_CATEGORIA_PEDIDO");
  AbreVerificaPermissao();
  // Kept in a variable because the search at the end reads the list anew and the cursor alone
  // would not keep the order.
  const core::Variant chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value();
  std::unique_ptr<IEditorPedido> editor = Dialogos().editor(*this);
  editor->DesabilitaHabilitarPedido();
  // The contract rule is checked here and not only in the button's state: the stock query's road
  // clicks the button of a list that never followed its rows.
  if (!m.FieldByName("ID_CONTRATO").IsNull()) {
    Aviso("ATENÇÃO! Pedido vinculado a contrato não pode ser alterado!");
    B_Altera->SetEnabled(false);
  } else if (origem != "CA") {
    editor->AlteraRegistro(MainTable);
  } else {
    // Shipped is tested before approved and has a right of its own. An order that is both needs
    // only ALTERAR_PEDIDOS: with that right at 1 and ALTERA_PEDIDO_APROVADO at 0, the first test
    // fails on the right, the second on !expedido, and the editor opens.
    const bool expedido = Texto(m, "CONDICAO_PEDIDO") == "EXPEDIDO" || m.FieldByName("MODO_EMBARQUE").AsFloat() > 0;
    // Approval counts only for a category that requires it, and both status columns must agree;
    // otherwise the order is changed without the extra right.
    const bool aprovado = Texto(m, "CATG_NECESSITA_APROVACAO") == "S" && Texto(m, "SITUACAO") == "A" &&
                          Texto(m, "SITUACAO_PED") == "Aprovado";
    const db::TQuery& direitos = Q_VerificaPermissao;
    if (expedido && direitos.FieldByName("ALTERAR_PEDIDOS").AsInteger() != 1) {
      Aviso("ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!");
      B_Altera->SetEnabled(false);
    } else if (!expedido && aprovado && direitos.FieldByName("ALTERA_PEDIDO_APROVADO").AsInteger() != 1) {
      Aviso("ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!");
      B_Altera->SetEnabled(false);
    } else {
      editor->AlteraRegistro(MainTable);
    }
  }
  PesquisaELocaliza(chave);
}

// Asks the button and not the menu item, because B_AlteraClick can turn the button off after the
// item's state was last copied from it.
void TF_DigitacaoPedido::Altera1Click(ui::TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

// A double click is the button's click, and like the menu it honours the button's state (a
// contract order's button is off: it is not changed from the list).
void TF_DigitacaoPedido::view_PedidoCellDblClick(ui::TcxGridTableView*, ui::TcxCustomGridRow* row, ui::TcxGridColumn*,
                                                 bool& AHandled) {
  // Set before the tests, so the grid does nothing of its own with the double click even when the
  // row is a group row or the button is off.
  AHandled = true;
  if (row && row->IsData() && B_Altera->Enabled()) B_Altera->Click();
}

// The barriers come in this order: the user's confirmation, an occurrence report tied to the
// order, and, for an invoiced order, the invoices still counted by Q_Nota_Saida. An invoiced order
// with a count of 0 needs a second confirmation; an order in another condition goes straight to
// Cancela_Pedido.
void TF_DigitacaoPedido::B_CancelaClick(ui::TObject*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  if (!Confirma("Deseja cancelar o pedido selecionado ?")) return;
  const core::Variant chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value();
  Q_VerificaBoletimOcorrencia.Close();
  Q_VerificaBoletimOcorrencia.ParamByName("SEQUENCIAL_PEDIDO").SetValue(chave);
  Q_VerificaBoletimOcorrencia.Open();
  if (!Q_VerificaBoletimOcorrencia.IsEmpty()) {
    Aviso("Não é possivel Cancelar o Pedido " + chave.AsString() + ", ele esta vinculado ao Boletim de Ocorrencia " +
          Q_VerificaBoletimOcorrencia.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsString());
    throw core::EAbort();
  }
  if (Texto(MainTable, "CONDICAO_PEDIDO") != "FATURADO") {
    Cancela_Pedido(chave.AsFloat());
    // Cancela_Pedido gives no result back, so the list is read again whether the dialog cancelled
    // the order or was just closed.
    AtualizaListaPedidos();
    return;
  }
  Q_Nota_Saida.Close();
  Q_Nota_Saida.ParamByName("SEQUENCIAL_PEDIDO").SetValue(chave);
  Q_Nota_Saida.Open();
  if (Q_Nota_Saida.FieldByName("QUANTIDADE").AsInteger() > 0) {
    Aviso("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ");
  } else if (Confirma("Confirma o cancelamento do pedido?")) {
    Cancela_Pedido(chave.AsFloat());
    AtualizaListaPedidos();
  }
}

// Looks up the order's link to a router return. Without a row the result keeps its initial values;
// Cancela_Pedido takes only an idRoteirizador above 0 as a link.
TRetornoPedido TF_DigitacaoPedido::verificaPedidoTemRoteirizador(double codigoEmpresa, double sequencialPedido) {
  TRetornoPedido r;
  spine::SharedQuery q(
      "SELECT /*PRG# 0263*/ ID_RETORNO_ROTEIRIZADOR, ID_RETORNO_ROTEIRIZADOR_PEDIDO "
      "  FROM VELKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO "
      " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(static_cast<int64_t>(sequencialPedido));
  q.ParamByName("CODIGO_EMPRESA").SetAsInteger(static_cast<int64_t>(codigoEmpresa));
  q.Open();
  if (!q.IsEmpty()) {
    r.idRoteirizador = static_cast<int>(q.Fields(0).AsInteger());
    r.idRoteirizadorPedido = static_cast<int>(q.Fields(1).AsInteger());
  }
  return r;
}

// The router link is looked up for the focused row of MainTable, while the dialog receives
// `pedido`. The two must be the same order, as they are in B_CancelaClick, which takes the key
// from that row.
void TF_DigitacaoPedido::Cancela_Pedido(double pedido) {
  const TRetornoPedido r = verificaPedidoTemRoteirizador(MainTable.FieldByName("CODIGO_EMPRESA").AsFloat(),
                                                         MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  // The question is asked only for a linked order. A "no" raises, so neither the dialog nor the
  // caller's refresh is reached.
  if (r.idRoteirizador > 0 &&
      !Confirma("O pedido que está tentando cancelar está vinculado ao roteirizador " + std::to_string(r.idRoteirizador) +
                ", deseja realmente cancelar o pedido?"))
    throw core::EAbort();
  Dialogos().cancelamento(*this, pedido);
}

// Reopens the query as it stands, without a new search, and goes back to the same row by its
// bookmark. The bookmark is tested first because the order may have left the result, as a
// cancelled one can; the cursor then stays where Open put it.
void TF_DigitacaoPedido::AtualizaListaPedidos() {
  const db::TBookmark atual = MainTable.GetBookmark();
  MainTable.Close();
  MainTable.Open();
  if (MainTable.BookmarkValid(atual)) MainTable.GotoBookmark(atual);
}

// The first rule that fails gives the message. An order that is on loading list 15 and also
// cancelled is reported as being on the loading list, since that is tested first. Only a closed
// order (FECHADO other than 0) reaches the dialog.
void TF_DigitacaoPedido::B_MoverPedidoClick(ui::TObject*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  const double romaneio = MainTable.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  if (romaneio > 0)
    Aviso("Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio " +
          Texto(MainTable, "SEQUENCIAL_ROMANEIO") + "! Por favor verifique.");
  else if (Texto(MainTable, "CONDICAO_PEDIDO") == "CANCELADO")
    Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique.");
  else if (MainTable.FieldByName("FECHADO").AsInteger() == 0)
    Aviso("Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.");
  else
    Dialogos().mover(*this);
}

// Prints the ticked orders, or the focused one when none is ticked. The keys travel to the report
// dialog through CLAUSULA_IN, and the dialog gets only the filter text that reads them.
void TF_DigitacaoPedido::B_PrintClick(ui::TObject* Sender) {
  TF_EntryGrid5::B_PrintClick(Sender);  // no grid is set for the base's listing: nothing
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  MainTable.DisableControls();
  // The dialog reads MainTable as the grid filters it; both undone also on failure.
  core::ScopeExit restore([this] {
    view_Pedido->DataController().SetDataSetFilter(false);
    MainTable.EnableControls();
  });
  // The loading-list action writes under the same key 2, so orders left from an earlier action
  // would be printed with these.
  spine::LimpaClausulaIn(2);
  view_Pedido->ViewData().Collapse(true);
  view_Pedido->DataController().SetDataSetFilter(true);
  if (ContaPedidosSelecionados() > 0) {
    const int coluna = view_PedidoSELECIONA->Index();
    const db::TField& chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO");
    std::vector<core::Variant> pedidos;
    // The same record number serves the grid's tick and the row of MainTable, so the keys are
    // gathered without walking the cursor through the table.
    for (int r : RegistrosVisiveis())
      if (view_Pedido->DataController().Values(r, coluna).AsString() == "1") pedidos.push_back(MainTable.RowValue(r, chave));
    spine::InsereClausulaIn(2, pedidos);
  } else {
    spine::InsereClausulaIn(2, MainTable.FieldByName("SEQUENCIAL_PEDIDO").Value());
  }
  Dialogos().parametroRelatorio(*this, kFiltroClausulaIn);
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(ui::TObject*) { Dialogos().consultaSaldo(*this); }

// Hands every order the grid shows to the loading-list dialog, ticked or not, unlike the print.
// The user's right is checked before the shared list is touched, and the search runs again for
// this screen.
void TF_DigitacaoPedido::B_CarregamentoClick(ui::TObject*) {
  if (!B_Carregamento->Enabled()) return;
  // Read from the employee row at each click, not from Q_VerificaPermissao. A user without a row
  // and a row without a value both give null, and anything but 1 is refused.
  core::Variant direito = [] {
    db::TQuery q;
    q.SetDatabaseName(spine::kDatabaseName);
    q.SQL().SetText("SELECT PERMITE_GERAR_ROM_TELA_PEDIDO   "
                    "  FROM VELKA_RH.FUNCIONARIO  "
                    " WHERE USERNAME = USER ");
    q.Open();
    return q.IsEmpty() ? core::Variant() : q.Fields(0).Value();
  }();
  if (direito.IsNull() || direito.AsInteger() != 1) {
    Aviso("Atenção! Usuário sem permissão para gerar romaneio! Verifique!");
    throw core::EAbort();
  }
  spine::LimpaClausulaIn(2);
  bool algum = false;
  if (MainTable.Active() && !MainTable.IsEmpty()) {
    MainTable.DisableControls();
    // The cursor goes to the first row before the controls are switched on again, so they are
    // redrawn once. This block ends before the dialog opens, so the dialog does not run with the
    // controls disabled.
    core::ScopeExit fim([this] {
      MainTable.First();
      MainTable.EnableControls();
    });
    const db::TField& chave = MainTable.FieldByName("SEQUENCIAL_PEDIDO");
    std::vector<core::Variant> pedidos;
    for (int r : RegistrosVisiveis()) {
      core::Variant v = MainTable.RowValue(r, chave);
      if (!v.IsNull()) pedidos.push_back(std::move(v));
    }
    spine::InsereClausulaIn(2, pedidos);
    algum = !pedidos.empty();
  }
  const bool ordemCarregamento = Q_Parametros.FieldByName("UTILIZA_ORDEM_CARREGAMENTO").AsInteger() != 0;
  ui::Afterwards pesquisa([this] { PesquisaELocaliza(core::Variant()); }, this);
  // With no key written, the filter would match no order at all. An empty text is passed instead,
  // which puts no restriction on the dialog.
  Dialogos().romaneio(*this, ordemCarregamento, algum ? kFiltroClausulaIn : "");
}

void TF_DigitacaoPedido::btnExportaExcelClick(ui::TObject*) { spine::ExportaGridExcel(*grd_Pedido); }

// Sets the buttons from the focused order. On an empty or closed list it returns early and the
// buttons keep their last state, which is why the click handlers test the list again themselves.
void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged(ui::TcxGridTableView*, ui::TcxCustomGridRow*,
                                                         ui::TcxCustomGridRow*) {
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  AbreVerificaPermissao();
  const bool romaneioExpedido = !MainTable.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() &&
                                MainTable.FieldByName("ROM_EXPEDIDO").AsInteger() != 0;
  // Set from the loading list first and then turned off for a cancelled order, so the order of the
  // two steps matters. An order on a list with ROM_EXPEDIDO 0 keeps the button, unless it is
  // cancelled.
  B_Carregamento->SetEnabled(!romaneioExpedido);
  if (PedidoCancelado()) {
    B_Cancela->SetEnabled(false);
    B_Carregamento->SetEnabled(false);
  } else {
    B_Cancela->SetEnabled(PodeCancelarPedidos(Q_VerificaPermissao));
  }
  // Written at each change of row, so a button that B_AlteraClick turned off for one order comes
  // back on the next one without a contract.
  B_Altera->SetEnabled(MainTable.FieldByName("ID_CONTRATO").IsNull());
  Altera1->SetEnabled(B_Altera->Enabled());
}

// Tells whether the orders on a loading list share one freight modality; with the parameter at 0
// the answer is yes without a query. The window count runs after the grouping, so REGISTROS is the
// number of different modalities and not of orders: three orders with 1, 1 and 2 give two groups,
// and the list is refused. Orders without a modality form a group of their own. A list with no
// orders returns no row and passes.
bool TF_DigitacaoPedido::ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) {
  if (Q_Parametros.FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO").AsInteger() == 0) return true;
  db::TQuery q;
  q.SetDatabaseName(spine::kDatabaseName);
  q.SQL().SetText(" select p.codigo_modalidade_frete "
                  "       ,count(*) over() Registros "
                  "   from velka_ven.pedido p "
                  "  where p.sequencial_romaneio = :sequencial_romaneio "
                  " group by p.codigo_modalidade_frete ");
  q.ParamByName("sequencial_romaneio").SetAsFloat(pSequencialRomaneio);
  q.Open();
  if (!q.IsEmpty() && q.FieldByName("REGISTROS").AsInteger() != 1) {
    ui::MessageBox(
        "Atenção!\rNão podem ser misturados em um mesmo Romaneio pedidos com Modalidades de Frete diferentes. Verifique!",
        "Atenção", ui::MB_ICONWARNING | ui::MB_OK);
    return false;
  }
  return true;
}

// The user and date fields are written only on the two ways that return true. After a false they
// still hold what an earlier call left, so they may be read only after a true.
bool TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) {
  db::TQuery q;
  q.SetDatabaseName(spine::kDatabaseName);
  q.SQL().SetText(kSqlClienteInadimplente);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  q.Open();
  // No row means no overdue debt. The inclusion is then recorded under the logged-in user, with no
  // question asked.
  if (q.IsEmpty()) {
    usuarioInclusaoRomaneio = core::Trim(spine::RetornaUsuario());
    dataInclusaoRomaneio = spine::DataHoraServidor();
    return true;
  }
  const std::string pergunta = "O cliente \"" + Texto(q, "CODIGO_CLIENTE") + " - " + Texto(q, "RAZAO_SOCIAL") +
                               "\" possui título vencido desde " + core::DateToStr(q.FieldByName("DATA_VENCIMENTO").AsDateTime()) +
                               ". Confirma a inclusão deste pedido no Romaneio?";
  if (ui::MessageBox(pergunta, ".:Aviso:.", ui::MB_ICONQUESTION | ui::MB_YESNO) != ui::mrYes) return false;
  // A "yes" is not enough: someone has to log in, and that login needs the right to include a
  // client in debt. The name recorded is the one typed in the login form, not that of the
  // session's user.
  return framework::ConfirmaLogin(framework::F_Login_Confirmacao, this, [this](framework::TF_Login_Confirmacao& f) {
    if (!f.conectou) return false;
    if (!framework::permiteClienteDevRomaneio()) {
      ui::MessageBox("O usuário informado não possue permissão para incluir Cliente Inadimplente na Montagem de Romaneio!",
                     ".:Aviso:.", ui::MB_ICONERROR | ui::MB_OK);
      return false;
    }
    usuarioInclusaoRomaneio = f.Usuario->Text();
    dataInclusaoRomaneio = spine::DataHoraServidor();
    return true;
  });
}

}  // namespace stock_query
