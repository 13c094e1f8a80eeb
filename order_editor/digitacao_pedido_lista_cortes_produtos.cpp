/*
 * Lists the cut quantities of a client's order items in two pages, pending and discarded, and lets
 * the user put ticked cuts back into the edited order or discard them. Both queries take their
 * parameters from the editor's MainTable and the filter group in BeforeOpen, so each opening
 * follows the current order and filter. Ticks live in the cached FLAG column. To act on them, a
 * button handler empties a key list in the database, PercorreMarcados fills it from the ticked
 * rows, and one PL/SQL block works through that list.
 */
#include "order_editor/digitacao_pedido_lista_cortes_produtos.h"

#include <functional>
#include <string>

#include "order_editor/digitacao_pedido_detalhe.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_exit.h"
#include "platform/ui/services.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_editor {

TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos = nullptr;

namespace {

// What of a cut is still pending, in the item's unit: the cut less the part put back. Both lists
// and the recovery show and use only that, so that nothing put back is offered again.
const std::string kPendente = "(NVL(IT.QUANTIDADE_CORTE, 0) - NVL(IT.QUANTIDADE_RESGATADA, 0))";
// A box of no known weight counts as one kilo, so that a missing average weight cannot stop the list.
const std::string kPesoMedio = "CASE WHEN NVL(IT.PESO_MEDIO_ESTOQUE, 0) = 0 THEN 1 ELSE IT.PESO_MEDIO_ESTOQUE END";

// The pending cut in kilos and in whole boxes (rounded up).
std::string ColunasCorte() {
  // Type 'P' items are cut in kilos, 'U' items in boxes, and the other figure is derived from the
  // average weight. Example with 10 kg a box: 25 kg pending gives 2.5 + 0.499 = 2.999, rounded to
  // 3 boxes, while 20 kg gives 2.499 and stays at 2. An excess below a thousandth of a box is thus
  // ignored. Without an average weight, 25 kg counts as 25 boxes, but boxes convert to 0 kg.
  return "CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN " + kPendente + " ELSE ROUND(" + kPendente +
         " * NVL(IT.PESO_MEDIO_ESTOQUE, 0), 3) END PESO_CORTE,\n"
         "       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN " + kPendente + " ELSE ROUND(" + kPendente + " / " +
         kPesoMedio + " + 0.499, 0) END QTDE_CORTE";
}

// The cut items of the edited order's client (:CODIGO_CLIENTE, 0 any), of every order or only of
// :SEQUENCIAL_PEDIDO (:LISTA_PEDIDOS 1). The client is an IN of one branch or the other, so that
// the client's orders are found by their index instead of the company's cuts read in full.
const char* const kFiltro =
    "   AND P.CODIGO_CLIENTE IN (SELECT :CODIGO_CLIENTE FROM DUAL WHERE :CODIGO_CLIENTE <> 0\n"
    "                            UNION ALL SELECT C.CODIGO_CLIENTE FROM VELKA_FIN.CLIENTE C WHERE :CODIGO_CLIENTE = 0)\n"
    "   AND (:LISTA_PEDIDOS = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n";

// The function takes its arguments from P and PR, so in a FROM list this text must come after both
// tables. The queries join S by product, hence a cut whose product gets no row from the function
// drops out.
const char* const kEstoqueHoje =
    "TABLE(VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(P.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL, TRUNC(SYSDATE))) S";

// FLAG starts at 0 on every opening, so reopening the list clears the ticks. The order by
// TO_NUMBER puts product 9 before product 10 and needs every listed code to be numeric.
std::string SqlPendentes() {
  // The line's value follows the product's unit, not the item's: 12.5 kg at 8.00 gives 100.00 for
  // a product sold in KG, while for another unit the price is multiplied by the boxes. The inner
  // select exists so that PESO_CORTE and QTDE_CORTE can be used here by name.
  return "SELECT X.*,\n"
         "       ROUND(CASE WHEN X.UNIDADE_MEDIDA_PRODUTO = 'KG' THEN X.PESO_CORTE ELSE X.QTDE_CORTE END\n"
         "             * X.VALOR_UNITARIO, 2) VALOR_TOTAL_ITEM\n"
         "  FROM (SELECT /*PRG #8959*/ 0 FLAG, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,\n"
         "               NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA_PRODUTO, P.NUMERO_PEDIDO,\n"
         "               " + ColunasCorte() + ",\n"
         "               CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN 'KG' ELSE 'UN' END CODIGO_UNIDADE_MEDIDO,\n"
         "               IT.VALOR_UNITARIO, S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA,\n"
         "               S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO, IT.DATA_CORTE, IT.USUARIO_CORTE,\n"
         "               IT.JUSTIFICATIVA_CORTE, IT.DATA_DESCARTE, IT.USUARIO_DESCARTE, IT.SEQUENCIAL_ITEM_PEDIDO\n"
         "          FROM VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PEDIDO P, VELKA_VEN.PRODUTO PR, " + kEstoqueHoje + "\n"
         "         WHERE P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
         "           AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
         "           AND S.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n" + kFiltro +
         "           AND IT.DATA_DESCARTE IS NULL AND IT.USUARIO_DESCARTE IS NULL\n"
         "           AND NVL(IT.QUANTIDADE_CORTE, 0) > 0\n"
         "           AND " + kPendente + " <> 0) X\n"
         " ORDER BY TO_NUMBER(X.CODIGO_PRODUTO), X.DATA_CORTE";
}

// Takes the cuts that carry both discard columns, the reverse of the pending list's test. Stock is
// not consulted and the item's key is not returned, which is why CriaDescartados sets no key
// field.
std::string SqlDescartados() {
  return "SELECT /*PRG #8959*/ PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, P.NUMERO_PEDIDO,\n"
         "       " + ColunasCorte() + ",\n"
         "       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN 'KG' ELSE 'UN' END CODIGO_UNIDADE_MEDIDO,\n"
         "       IT.VALOR_UNITARIO, IT.DATA_DESCARTE, IT.USUARIO_DESCARTE\n"
         "  FROM VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PEDIDO P, VELKA_VEN.PRODUTO PR\n"
         " WHERE P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
         "   AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n" + std::string(kFiltro) +
         "   AND IT.DATA_DESCARTE IS NOT NULL AND IT.USUARIO_DESCARTE IS NOT NULL\n"
         " ORDER BY TO_NUMBER(PR.CODIGO_PRODUTO), IT.DATA_DESCARTE DESC";
}

// Works on the keys the discard handler has just stored; the 19 here and in SqlRecupera must equal
// kChaveCortes, under which they are written. Both discard columns are set together because the
// two lists test them as a pair.
const char* const kSqlDescarta = R"SQL(BEGIN
  /*PRG #8959*/
  UPDATE VELKA_VEN.ITEM_PEDIDO
     SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = USER
   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM VELKA.CLAUSULA_IN C WHERE C.CHAVE = 19);
  COMMIT;
END;)SQL";

// The chosen cuts put back into the edited order (:SEQUENCIAL_PEDIDO), as far as today's boxes go.
// What the order receives is exactly what the cut records as put back: all that is pending when
// the boxes suffice, else the boxes there are (in kilos at the item's average weight for an item
// sold by weight).
// The reservation and the order's value follow what is put back through TG_ITEM_PEDIDO_RESERVA_INS/_UPD
// and TG_ITEM_PEDIDO_VALOR_INS/_UPD (erpdb/schema/velka_ven.sql).
std::string SqlRecupera() {
  // Example, item by weight, 25 kg pending at 10 kg a box, so 3 boxes: with 3 in stock all 25 kg
  // return; with 2, v_peso is 20 and 5 kg stay pending. With no average weight, a short stock
  // yields 0 kg and the cut is passed over. v_devolvido is in the cut's unit, while an existing
  // line is raised in its own unit by v_peso or v_caixas. MIN gives null instead of an error when
  // the order lacks the product. The replication mode is switched off on failure too, before the
  // error goes on.
  return "DECLARE\n"
         "  v_caixas NUMBER;\n"
         "  v_peso NUMBER;\n"
         "  v_devolvido NUMBER;\n"
         "  v_item NUMBER;\n"
         "BEGIN\n"
         "  /*PRG #8959*/\n"
         "  FOR r IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.TIPO_UNIDADE_MEDIDA, IT.VALOR_UNITARIO,\n"
         "                   IT.MODO_EMBARQUE, IT.VALOR_UNITARIO_TABELA, " + kPendente + " PENDENTE,\n"
         "                   " + ColunasCorte() + ", NVL(IT.PESO_MEDIO_ESTOQUE, 0) PESO_MEDIO,\n"
         "                   NVL(S.QTDE_DISPONIVEL_PRODUCAO, 0) DISPONIVEL_CAIXA\n"
         "              FROM VELKA_VEN.ITEM_PEDIDO IT, VELKA_VEN.PEDIDO P, VELKA_VEN.PRODUTO PR, " + kEstoqueHoje + "\n"
         "             WHERE IT.SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM VELKA.CLAUSULA_IN C WHERE C.CHAVE = 19)\n"
         "               AND P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
         "               AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
         "               AND S.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO) LOOP\n"
         "    IF r.DISPONIVEL_CAIXA >= r.QTDE_CORTE THEN\n"
         "      v_caixas := r.QTDE_CORTE;\n"
         "      v_peso := r.PESO_CORTE;\n"
         "      v_devolvido := r.PENDENTE;\n"
         "    ELSE\n"
         "      v_caixas := GREATEST(TRUNC(r.DISPONIVEL_CAIXA), 0);\n"
         "      IF r.TIPO_UNIDADE_MEDIDA = 'P' THEN\n"
         "        v_peso := LEAST(ROUND(v_caixas * r.PESO_MEDIO, 3), r.PENDENTE);\n"
         "        v_devolvido := v_peso;\n"
         "      ELSE\n"
         "        v_peso := ROUND(v_caixas * r.PESO_MEDIO, 3);\n"
         "        v_devolvido := v_caixas;\n"
         "      END IF;\n"
         "    END IF;\n"
         "    IF v_devolvido > 0 THEN\n"
         "      SELECT MIN(I.SEQUENCIAL_ITEM_PEDIDO) INTO v_item\n"
         "        FROM VELKA_VEN.ITEM_PEDIDO I\n"
         "       WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = r.SEQUENCIAL_PRODUTO;\n"
         "      IF v_item IS NULL THEN\n"
         "        INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,\n"
         "                                           QUANTIDADE_ORIGINAL, VALOR_UNITARIO, MODO_EMBARQUE,\n"
         "                                           VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA, EXPEDIDO)\n"
         "        VALUES (VELKA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :SEQUENCIAL_PEDIDO, r.SEQUENCIAL_PRODUTO, v_devolvido,\n"
         "                v_devolvido, r.VALOR_UNITARIO, r.MODO_EMBARQUE, r.VALOR_UNITARIO_TABELA, r.TIPO_UNIDADE_MEDIDA, 0);\n"
         "      ELSE\n"
         "        UPDATE VELKA_VEN.ITEM_PEDIDO\n"
         "           SET QUANTIDADE = NVL(QUANTIDADE, 0) + CASE WHEN TIPO_UNIDADE_MEDIDA = 'P' THEN v_peso ELSE v_caixas END\n"
         "         WHERE SEQUENCIAL_ITEM_PEDIDO = v_item;\n"
         "        UPDATE VELKA_VEN.ITEM_PEDIDO\n"
         "           SET EXPEDIDO = CASE WHEN NVL(QUANTIDADE, 0) = 0 THEN 1 ELSE 0 END\n"
         "         WHERE SEQUENCIAL_ITEM_PEDIDO = v_item;\n"
         "      END IF;\n"
         "      BEGIN\n"
         "        VELKA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
         "        UPDATE VELKA_VEN.ITEM_PEDIDO\n"
         "           SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + v_devolvido\n"
         "         WHERE SEQUENCIAL_ITEM_PEDIDO = r.SEQUENCIAL_ITEM_PEDIDO;\n"
         "        VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
         "      EXCEPTION\n"
         "        WHEN OTHERS THEN\n"
         "          VELKA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
         "          RAISE;\n"
         "      END;\n"
         "    END IF;\n"
         "  END LOOP;\n"
         "  COMMIT;\n"
         "END;";
}

// A missing or null field counts as 0, so in the recovery a cut with unknown stock is treated like
// one without stock.
double Numero(const db::TDataSet& ds, const char* campo) {
  const db::TField* f = ds.FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// A field the dataset does not have is passed over in silence, so a misspelt name shows up merely
// as an unformatted column.
void Formato(db::TDataSet& ds, const char* campo, const char* formato) {
  if (db::TField* f = ds.FindField(campo)) f->SetDisplayFormat(formato);
}

struct Coluna {
  const char* titulo;
  const char* campo;
  // Index into the list of bands given to Grade, counted from 0 in the order they are added.
  int banda;
  int largura;
};

// Builds one read-only grid with its banded view under `pai`, returning the view and passing the
// grid out through `grade`. The components get their names from `nome`, so it must differ between
// the two lists. Callers then open single columns for editing or hide them.
ui::TcxGridDBBandedTableView* Grade(ui::TComponent* dono, ui::TWinControl* pai, const std::string& nome,
                                    db::TDataSource* ds, std::initializer_list<const char*> bandas,
                                    std::initializer_list<Coluna> colunas, ui::TcxGrid** grade) {
  *grade = ui::Make<ui::TcxGrid>(dono, nome.c_str(), pai);
  (*grade)->SetAlign(ui::TAlign::alClient);
  auto* v = ui::Make<ui::TcxGridDBBandedTableView>(dono, (nome + "DBBTV").c_str());
  (*grade)->AddLevel(nome + "Level1")->SetGridView(v);
  v->DataController().SetDataSource(ds);
  // The key lets the view tell records apart by item; a list whose query lacks this field has to
  // clear it afterwards, as CriaDescartados does.
  v->DataController().SetKeyFieldNames("SEQUENCIAL_ITEM_PEDIDO");
  v->OptionsView.GroupByBox = false;
  v->OptionsView.Footer = true;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  // The bands must exist before the columns, which refer to them by index.
  for (const char* b : bandas) v->AddBand(b);
  for (const Coluna& c : colunas) {
    ui::TcxGridDBBandedColumn* col = v->CreateColumn(nome + "DBBTV" + c.campo, c.banda);
    col->SetCaption(c.titulo);
    col->SetFieldName(c.campo);
    col->SetWidth(c.largura);
    col->Options.Editing = false;
  }
  return v;
}

// Looks the columns up by field, so it must run after Grade has created them; the footer itself is
// switched on there.
void Somas(ui::TcxGridDBBandedTableView* v, std::initializer_list<std::pair<const char*, const char*>> campos) {
  for (const auto& [campo, formato] : campos)
    v->DataController().AddFooterSummary(ui::TcxSummaryKind::skSum, campo, formato, v->FindColumnByFieldName(campo));
}

}  // namespace

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(DigitacaoPedidoDetalhe* editor)
    : TF_Single_Form5(editor), editor_(editor) {
  SetName("F_DigitacaoPedidoListaCortesProdutos");
  SetCaption("Lista de Cortes de Produtos");
  SetBorderStyle(ui::TFormBorderStyle::bsSizeable);
  SetBounds(0, 0, 1180, 520);
  for (db::TQuery* q : {&Q_Pendentes, &Q_Descartados}) q->SetDatabaseName(spine::kDatabaseName);
  Q_Pendentes.SQL().SetText(SqlPendentes());
  // The ticks stay in memory: the update object writes nothing.
  Q_Pendentes.SetCachedUpdates(true);
  // Makes the cached query editable so that FLAG can be ticked; the database is changed by the
  // handlers' blocks instead.
  Q_Pendentes.SetUpdateObject(&UPD_Pendentes);
  DS_Pendentes.SetDataSet(&Q_Pendentes);
  Q_Descartados.SQL().SetText(SqlDescartados());
  DS_Descartados.SetDataSet(&Q_Descartados);
  // The parameters are filled by the event, so whoever opens a query needs no call of its own to
  // prepare them.
  Q_Pendentes.BeforeOpen = [this](db::TDataSet& d) { Q_PendentesBeforeOpen(d); };
  Q_Pendentes.AfterOpen = [this](db::TDataSet& d) { Q_PendentesAfterOpen(d); };
  Q_Descartados.BeforeOpen = [this](db::TDataSet& d) { Q_DescartadosBeforeOpen(d); };
  Q_Descartados.AfterOpen = [this](db::TDataSet& d) { Q_DescartadosAfterOpen(d); };

  btnRecuperar = AddToolButton("btnRecuperar", "&Recuperar", "Recuperar Produto");
  btnRecuperar->OnClick = [this](ui::TObject* s) { btnRecuperarClick(s); };
  btnDescartar = AddToolButton("btnDescartar", "&Descartar", "Descartar Produto");
  btnDescartar->OnClick = [this](ui::TObject* s) { btnDescartarClick(s); };
  // The menu entries share the buttons' handlers but are not disabled along with them, which is
  // why those handlers test Enabled() themselves.
  PopupMenu3->AddItem(this, "Recuperar1", "Recuperar ")->OnClick = [this](ui::TObject* s) { btnRecuperarClick(s); };
  PopupMenu3->AddItem(this, "Descartar1", "Descartar")->OnClick = [this](ui::TObject* s) { btnDescartarClick(s); };

  rdgTipoFiltro = ui::Ctl<ui::TRadioGroup>(this, "rdgTipoFiltro", this, "Filtro");
  rdgTipoFiltro->SetAlign(ui::TAlign::alTop);
  rdgTipoFiltro->SetHeight(58);
  rdgTipoFiltro->SetColumns(2);
  rdgTipoFiltro->SetItems({"Todos", "Meu Pedido"});
  // Set before OnClick is attached, so that the initial choice cannot start AbreListas while the
  // pages and grids are still to be built.
  rdgTipoFiltro->SetItemIndex(0);
  rdgTipoFiltro->OnClick = [this](ui::TObject* s) { rdgTipoFiltroClick(s); };

  pgcCortes = ui::Ctl<ui::TPageControl>(this, "pgcCortes", this);
  pgcCortes->SetAlign(ui::TAlign::alClient);
  tbsPendentes = ui::Ctl<ui::TTabSheet>(this, "tbsPendentes", pgcCortes, "Pendentes");
  tbsPendentes->SetPageControl(pgcCortes);
  tbsDescartados = ui::Ctl<ui::TTabSheet>(this, "tbsDescartados", pgcCortes, "Descartados");
  tbsDescartados->SetPageControl(pgcCortes);
  // Needs the tab sheets created just above, as they are the parents of the grids.
  CriaPendentes();
  CriaDescartados();
  OnShow = [this](ui::TObject* s) { FormShow(s); };
}

void TF_DigitacaoPedidoListaCortesProdutos::CriaPendentes() {
  auto* botoes = ui::Ctl<ui::TPanel>(this, "pnlSelecao", tbsPendentes);
  botoes->SetAlign(ui::TAlign::alRight);
  botoes->SetWidth(130);
  // Running top of the next button, raised by 30 in each call of the lambda: the three buttons sit
  // at 8, 38 and 68.
  int topo = 8;
  auto botao = [&](const char* nome, const char* titulo) {
    auto* b = ui::Ctl<ui::TSpeedButton>(this, nome, botoes, titulo);
    b->SetHint(titulo);
    b->SetShowHint(true);
    b->SetBounds(6, topo, 118, 25);
    topo += 30;
    return b;
  };
  btnSelecionarTodos = botao("btnSelecionarTodos", "Selecionar Todos");
  btnSelecionarTodos->OnClick = [this](ui::TObject* s) { btnSelecionarTodosClick(s); };
  btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos");
  btnDesmarcarTodos->OnClick = [this](ui::TObject* s) { btnDesmarcarTodosClick(s); };
  btnInverterSelecao = botao("btnInverterSelecao", "Inverter Seleção");
  btnInverterSelecao->OnClick = [this](ui::TObject* s) { btnInverterSelecaoClick(s); };

  // The number after each field picks the band: QTDE_CORTE and PESO_CORTE fall under "Corte", the
  // two stock figures under the fourth band, index 3.
  cxGridPendentesDBBTV = Grade(this, tbsPendentes, "cxGridPendentes", &DS_Pendentes, {"", "Corte", "", "Estoque Diponível", ""},
                               {{"...", "FLAG", 0, 28},
                                {"Código", "CODIGO_PRODUTO", 0, 60},
                                {"Descrição", "DESCRICAO_PRODUTO", 0, 200},
                                {"Pedido", "NUMERO_PEDIDO", 0, 70},
                                {"Qtde", "QTDE_CORTE", 1, 60},
                                {"KG", "PESO_CORTE", 1, 80},
                                {"Unid.", "CODIGO_UNIDADE_MEDIDO", 2, 40},
                                {"Vlr. Unit.", "VALOR_UNITARIO", 2, 80},
                                {"Vlr. Total Item", "VALOR_TOTAL_ITEM", 2, 90},
                                {"Qtde", "DISPONIVEL_CAIXA", 3, 60},
                                {"KG", "DISPONIVEL_PESO", 3, 80},
                                {"Data Corte", "DATA_CORTE", 4, 120},
                                {"Usuário Corte", "USUARIO_CORTE", 4, 90},
                                {"", "SEQUENCIAL_ITEM_PEDIDO", 4, 60},
                                {"Justificativa Corte", "JUSTIFICATIVA_CORTE", 4, 220}},
                               &cxGridPendentes);
  // Hidden from the user but needed: it is the view's key, and Marca reads it to find the dataset
  // row behind a grid row.
  cxGridPendentesDBBTV->FindColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO")->SetVisible(false);
  ui::TcxGridColumn* tique = cxGridPendentesDBBTV->FindColumnByFieldName("FLAG");
  tique->Options.Editing = true;
  tique->Properties().Kind = ui::TcxPropertiesKind::pkCheckBox;
  // 1 and 0 match the FLAG the query starts with, the values Marca writes and the test in
  // PercorreMarcados.
  tique->Properties().ValueChecked = core::Variant(1);
  tique->Properties().ValueUnchecked = core::Variant(0);
  // Brings a click into the dataset at once, so that a tick does not wait in the cell's editor
  // until the user moves away.
  tique->Properties().ImmediatePost = true;
  Somas(cxGridPendentesDBBTV, {{"QTDE_CORTE", "###,##0"},
                               {"PESO_CORTE", "###,##0.000"},
                               {"DISPONIVEL_CAIXA", "###,##0"},
                               {"DISPONIVEL_PESO", "###,##0.000"}});
}

void TF_DigitacaoPedidoListaCortesProdutos::CriaDescartados() {
  cxGridDescartadosDBBTV = Grade(this, tbsDescartados, "cxGridDescartados", &DS_Descartados, {"", "Corte", ""},
                                 {{"Código", "CODIGO_PRODUTO", 0, 60},
                                  {"Descrição", "DESCRICAO_PRODUTO", 0, 220},
                                  {"Pedido", "NUMERO_PEDIDO", 0, 70},
                                  {"Qtde", "QTDE_CORTE", 1, 60},
                                  {"KG", "PESO_CORTE", 1, 80},
                                  {"Unid.", "CODIGO_UNIDADE_MEDIDO", 2, 40},
                                  {"Vlr. Unit.", "VALOR_UNITARIO", 2, 80},
                                  {"Data Descarte", "DATA_DESCARTE", 2, 120},
                                  {"Usuário Descarte", "USUARIO_DESCARTE", 2, 100}},
                                 &cxGridDescartados);
  // SqlDescartados does not return SEQUENCIAL_ITEM_PEDIDO, so the key set by Grade would name a
  // field that is not there.
  cxGridDescartadosDBBTV->DataController().SetKeyFieldNames("");
  cxGridDescartadosDBBTV->OptionsData.Editing = false;
  Somas(cxGridDescartadosDBBTV, {{"QTDE_CORTE", "###,##0"}, {"PESO_CORTE", "###,##0.000"}});
}

TF_DigitacaoPedidoListaCortesProdutos::~TF_DigitacaoPedidoListaCortesProdutos() {
  // Another instance may have taken over the global pointer; in that case it is left alone.
  if (F_DigitacaoPedidoListaCortesProdutos == this) F_DigitacaoPedidoListaCortesProdutos = nullptr;
}

void TF_DigitacaoPedidoListaCortesProdutos::AbreListas() {
  for (db::TQuery* q : {&Q_Pendentes, &Q_Descartados}) {
    q->Close();
    // Opening fires BeforeOpen, which reads order and filter anew. The pending rows come back with
    // FLAG 0, so ticks not yet acted on are lost.
    q->Open();
  }
}

void TF_DigitacaoPedidoListaCortesProdutos::FormShow(ui::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  pgcCortes->SetActivePage(tbsPendentes);
  AbreListas();
}

// Switching the filter reads both lists again and so drops the present ticks.
void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(ui::TObject*) { AbreListas(); }

void TF_DigitacaoPedidoListaCortesProdutos::FiltroDaLista(db::TDataSet& DataSet) {
  // The cast is valid because this is reached only from the BeforeOpen events of the two TQuery
  // members.
  auto& q = static_cast<db::TQuery&>(DataSet);
  db::TQuery& pedido = *editor_->MainTable;
  q.ParamByName("CODIGO_CLIENTE").SetValue(pedido.FieldByName("CODIGO_CLIENTE").Value());
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido.FieldByName("SEQUENCIAL_PEDIDO").Value());
  // Index 1 is "Meu Pedido" and limits the lists to the edited order; index 0, or no choice at
  // all, lists the client's cuts from every order.
  q.ParamByName("LISTA_PEDIDOS").SetAsInteger(rdgTipoFiltro->ItemIndex() == 1 ? 1 : 0);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen(db::TDataSet& DataSet) { FiltroDaLista(DataSet); }
void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen(db::TDataSet& DataSet) { FiltroDaLista(DataSet); }

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(db::TDataSet& DataSet) {
  const bool linhas = !DataSet.IsEmpty();
  // The enabled state is more than looks: the recovery and discard handlers return at once when
  // their button is disabled, so an empty list blocks the menu entries as well.
  for (ui::TSpeedButton* b : {btnRecuperar, btnDescartar, btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao})
    b->SetEnabled(linhas);
  // Formats are put on the fields of the result just opened, so this belongs after the opening and
  // is repeated with each one.
  Formato(DataSet, "VALOR_UNITARIO", "###,##0.0000");
  Formato(DataSet, "VALOR_TOTAL_ITEM", "###,##0.00");
  Formato(DataSet, "PESO_CORTE", "###,##0.000");
  Formato(DataSet, "DISPONIVEL_PESO", "###,##0.000");
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(db::TDataSet& DataSet) {
  Formato(DataSet, "VALOR_UNITARIO", "###,##0.0000");
  Formato(DataSet, "PESO_CORTE", "###,##0.000");
}

// Passes each row's FLAG through `marca` and stores the result. It walks the rows of the grid view
// and not the dataset, so rows the user has filtered out in the grid keep their ticks as they are.
// The dataset is left on the last row it located.
void TF_DigitacaoPedidoListaCortesProdutos::Marca(int (*marca)(int)) {
  auto& dados = cxGridPendentesDBBTV->DataController();
  auto& linhas = cxGridPendentesDBBTV->ViewData();
  // Rows inside a collapsed group are not among the view's rows; without expanding the groups
  // first they would be missed.
  linhas.Expand(true);
  for (int i = 0; i < linhas.RowCount(); ++i) {
    ui::TcxCustomGridRow* linha = linhas.Rows(i);
    // Group headings are rows too, but have no record behind them.
    if (!linha->IsData()) continue;
    // The grid may be sorted differently from the dataset, so the record is found by its key and
    // not by position; Locate also makes it the current row for the edit below.
    if (!Q_Pendentes.Locate("SEQUENCIAL_ITEM_PEDIDO", dados.FieldValue(linha->RecordIndex(), "SEQUENCIAL_ITEM_PEDIDO")))
      continue;
    db::TField& flag = Q_Pendentes.FieldByName("FLAG");
    const int antes = static_cast<int>(flag.AsInteger());
    const int depois = marca(antes);
    // A row that already has the wanted value is not edited, which saves a needless Edit and Post.
    if (depois == antes) continue;
    Q_Pendentes.Edit();
    flag.SetAsInteger(depois);
    Q_Pendentes.Post();
  }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(ui::TObject*) {
  Marca([](int) { return 1; });
}
void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(ui::TObject*) {
  Marca([](int) { return 0; });
}
void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(ui::TObject*) {
  // Anything other than 1 counts as unticked and becomes 1.
  Marca([](int antes) { return antes == 1 ? 0 : 1; });
}

// Calls `ticado` on each ticked row of the dataset and returns how many there were. Unlike Marca
// it walks the dataset itself, so a ticked row hidden by a grid filter is included.
int TF_DigitacaoPedidoListaCortesProdutos::PercorreMarcados(const std::function<void(db::TDataSet&)>& ticado) {
  // Without this, a tick still being edited might not be counted in the pass below.
  if (Q_Pendentes.State() == db::dsEdit) Q_Pendentes.Post();
  const db::TBookmark atual = Q_Pendentes.GetBookmark();
  Q_Pendentes.DisableControls();
  // Runs on every way out, also when the callback throws. It goes back to the user's row before
  // the controls are enabled, so the grid does not show the jump.
  core::ScopeExit volta([&] {
    if (Q_Pendentes.BookmarkValid(atual)) Q_Pendentes.GotoBookmark(atual);
    Q_Pendentes.EnableControls();
  });
  int marcados = 0;
  for (Q_Pendentes.First(); !Q_Pendentes.Eof(); Q_Pendentes.Next()) {
    if (Q_Pendentes.FieldByName("FLAG").AsInteger() != 1) continue;
    // Counted before the callback runs, so a row that the callback decides to skip is still a
    // ticked row in the result.
    ++marcados;
    ticado(Q_Pendentes);
  }
  return marcados;
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(ui::TObject*) {
  // Also reached from the popup menu, where the button's disabled state does not stop the click.
  if (!btnDescartar->Enabled()) return;
  auto& dados = cxGridPendentesDBBTV->DataController();
  dados.BeginUpdate();
  // Pairs with BeginUpdate on every return below; the view would otherwise stay frozen after a
  // warning or a refusal.
  core::ScopeExit redesenha([&] { dados.EndUpdate(); });
  // The block discards whatever keys are stored under this number, so those of an earlier run,
  // including one the user declined, must go first.
  spine::LimpaClausulaIn(kChaveCortes);
  const int marcados = PercorreMarcados([](db::TDataSet& linha) {
    spine::InsereClausulaIn(kChaveCortes, linha.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  });
  if (marcados == 0) {
    ui::MessageDlg("Não há itens selecionados para realizar o descarte!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The keys are stored by now but no item has changed, so answering no needs nothing undone.
  if (ui::MessageDlg("Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                     "Confirma Operação?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  spine::SharedQuery(kSqlDescarta).ExecSQL();
  // Both lists are read again, because the discarded cuts move from one to the other.
  AbreListas();
}

void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(ui::TObject*) {
  // The menu entry "Recuperar" calls this too, so an empty list has to be caught here.
  if (!btnRecuperar->Enabled()) return;
  auto& dados = cxGridPendentesDBBTV->DataController();
  dados.BeginUpdate();
  core::ScopeExit redesenha([&] { dados.EndUpdate(); });
  spine::LimpaClausulaIn(kChaveCortes);
  double valor = 0;
  const int marcados = PercorreMarcados([&](db::TDataSet& linha) {
    // A cut without stock, in kilos or in boxes, gets no key and adds no value. It still counts in
    // `marcados`, so the warning about nothing selected is kept for the case without any tick.
    if (Numero(linha, "DISPONIVEL_PESO") <= 0 || Numero(linha, "DISPONIVEL_CAIXA") <= 0) return;
    spine::InsereClausulaIn(kChaveCortes, linha.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    // Adds the value of the whole pending cut, even if the block later finds boxes for just a part
    // of it.
    valor += Numero(linha, "VALOR_TOTAL_ITEM");
  });
  // Comes before the block, so an exception thrown here leaves the order and the cuts unchanged.
  editor_->VerificaLimitesRecuperacao(valor);
  if (marcados == 0) {
    ui::MessageDlg("Não há itens selecionados para recuperar!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The stock is read again inside the block, so what is put back depends on the boxes available
  // at that moment and not on the figures in the grid. Its single COMMIT comes after the loop,
  // which makes the chosen cuts permanent together.
  spine::SharedQuery bloco(SqlRecupera());
  bloco.ParamByName("SEQUENCIAL_PEDIDO").SetValue(editor_->MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  bloco.ExecSQL();
  // Only the pending list is read again; a recovery does not touch the discard columns, so the
  // other page keeps its rows.
  Q_Pendentes.Close();
  Q_Pendentes.Open();
  // `redesenha` still runs after this call and uses the view's data controller, so closing must
  // not destroy the form before the handler has returned.
  Close();
}

}  // namespace order_editor
