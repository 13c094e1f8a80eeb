/*
 * Reads a returned-goods bulletin with its vehicle, and puts a re-invoiced order on a loading list
 * for it. LeContextoBoletim fills the context whose vehicle fields GeraRomaneioRefaturamento
 * copies to a new list. That routine looks for an open list first, creates one only if none is
 * found, links the order to the bulletin, then updates the order. The link rows are what the next
 * search reads, so later orders of the same bulletin can join the same list. A failed write
 * surfaces as a message that names its step.
 */
#include "order_editor/refaturamento.h"

#include <exception>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/db/dataset.h"
#include "spine/global_routines.h"
#include "spine/shared_query.h"

namespace order_editor {

namespace {

const char* const kSqlBoletim = R"SQL(SELECT /*PRG# 8339*/ ID_BOLETIM_OCORRENCIA_DEV, PENDENTE_REFATURAMENTO, REFATURAMENTO,
       UF_PLACA, CODIGO_VEICULO, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA
  FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV
 WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)SQL";

// Each link is judged by its own order: it drops out when that order is in situation 'F' or has an
// outgoing invoice in situation 'C'. The list is found through the links that remain, and the
// caller takes the one with the lowest link id.
const char* const kSqlBuscaRomaneio = R"SQL(SELECT /*PRG# 8339*/ B.SEQUENCIAL_ROMANEIO
  FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO B
 WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV
   AND B.SEQUENCIAL_ROMANEIO IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM VELKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND P.SITUACAO = 'F')
   AND NOT EXISTS (SELECT 1 FROM VELKA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND N.SITUACAO = 'C')
 ORDER BY B.ID_BOLETIM_PEDIDO_REFATURADO)SQL";

// Company, region and departure date come from the order, so an unknown order inserts no row; the
// caller checks the count for that.
const char* const kSqlInsereRomaneio = R"SQL(INSERT /*PRG# 8339*/ INTO VELKA_VEN.ROMANEIO
  (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, DATA, DATA_SAIDA, USUARIO_VISTO, LIBERADO, EXPEDIDO,
   UF_PLACA, CODIGO_VEICULO, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, NUMERO_LACRE, SEQUENCIAL_TRANSPORTADORA)
SELECT :SEQUENCIAL_ROMANEIO, P.CODIGO_EMPRESA, P.SEQUENCIAL_REGIAO_VENDA, SYSDATE, P.DATA_EMISSAO, :USUARIO_VISTO, 1, 1,
       :UF_PLACA, :CODIGO_VEICULO, :PLACA_VEICULO, :PLACA_CARRETA, :PLACA_CARRETA2, :NUMERO_LACRE, :SEQUENCIAL_TRANSPORTADORA
  FROM VELKA_VEN.PEDIDO P
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

const char* const kSqlRelacionaPedido = R"SQL(BEGIN /*PRG# 8339*/
  UPDATE VELKA_VEN.PEDIDO SET FECHADO = 1, ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
END;)SQL";

// Counts before inserting, so linking the same three keys again adds no second row.
const char* const kSqlVincula = R"SQL(DECLARE
  v_existe NUMBER;
BEGIN /*PRG# 8339*/
  SELECT COUNT(*) INTO v_existe FROM VELKA_VEN.BOLETIM_PEDIDO_REFATURADO
   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
     AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  IF v_existe = 0 THEN
    INSERT INTO VELKA_VEN.BOLETIM_PEDIDO_REFATURADO
      (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)
    VALUES (VELKA_VEN.SQ_BOLETIM_PEDIDO_REFATURADO.NEXTVAL, :ID_BOLETIM_OCORRENCIA_DEV, :SEQUENCIAL_ROMANEIO,
            :SEQUENCIAL_PEDIDO);
  END IF;
END;)SQL";

// Nulls count as 0: REFATURAMENTO 1 with a null pending mark gives 'SIM', 1 with 1 gives 'NÃO'.
// The alias must stay spelled as AtualizaSituacaoRefaturamentoBoletim looks it up.
const char* const kSqlSituacaoBoletim = R"SQL(SELECT /*PRG# 8339*/ PENDENTE_REFATURAMENTO,
       CASE WHEN NVL(REFATURAMENTO, 0) = 1 AND NVL(PENDENTE_REFATURAMENTO, 0) = 0 THEN 'SIM' ELSE 'NÃO' END DESC_RAFATURAMENTO
  FROM VELKA_VEN.BOLETIM_OCORRENCIA_DEV
 WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)SQL";

// Keys travel as doubles here; the cast drops the fraction, so that 1234.0 is bound as the integer
// 1234.
core::Variant Chave(double valor) { return core::Variant(static_cast<int64_t>(valor)); }

// Runs `passo`; a failure becomes `texto`, a line break and what failed.
template <typename F>
auto Passo(const char* texto, F&& passo) {
  // An abort passes unchanged, so the step text is not put in front of it. As for the rest, a
  // missing order 50 ends as "Problemas ao Gerar o Romaneio! ", a carriage return and "Pedido 50
  // não encontrado!".
  try {
    return passo();
  } catch (const core::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw core::Exception(std::string(texto) + "\r" + e.what());
  }
}

}  // namespace

ContextoBoletim LeContextoBoletim(int64_t boletim) {
  spine::SharedQuery q(kSqlBoletim);
  q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(core::Variant(boletim));
  q.Open();
  if (q.IsEmpty()) throw core::Exception("Boletim de Ocorrência " + std::to_string(boletim) + " não encontrado!");
  ContextoBoletim c;
  c.id_boletim_ocorrencia_dev = boletim;
  c.uf_placa = q.FieldByName("UF_PLACA").Value();
  c.codigo_veiculo = q.FieldByName("CODIGO_VEICULO").Value();
  c.placa_veiculo = q.FieldByName("PLACA_VEICULO").Value();
  c.placa_carreta = q.FieldByName("PLACA_CARRETA").Value();
  c.placa_carreta2 = q.FieldByName("PLACA_CARRETA2").Value();
  c.numero_lacre = q.FieldByName("NUMERO_LACRE").Value();
  c.sequencial_transportadora = q.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value();
  // A new context has `editando` on, so this fills the pending mark and its text; `pedido` stays
  // null.
  AtualizaSituacaoRefaturamentoBoletim(c);
  return c;
}

// Null stays null. " ABC1234 " becomes "ABC 1234", while "ABC 1234" has 8 characters and comes
// back as it was, so a second call changes nothing.
core::Variant FormataPlaca(const core::Variant& placa) {
  if (placa.IsNull()) return placa;
  // Split from the trimmed text: blanks around a stored plate must not move its letters.
  const std::string texto = core::Trim(placa.AsString());
  if (texto.size() != 7) return placa;
  return core::Variant(texto.substr(0, 3) + " " + texto.substr(3, 4));
}

double BuscaRomaneioRefaturamento(double boletim) {
  spine::SharedQuery q(kSqlBuscaRomaneio);
  q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Chave(boletim));
  q.Open();
  return q.IsEmpty() ? 0.0 : q.Fields(0).AsFloat();
}

void GeraRomaneioRefaturamento(ContextoBoletim& contexto, double boletim, double pedido) {
  double romaneio = BuscaRomaneioRefaturamento(boletim);
  if (romaneio == 0) {
    romaneio = Passo("Problemas ao Gerar o Romaneio! ", [&] {
      const double novo = spine::ProximoSequencial("VELKA_VEN.SQ_ROMANEIO");
      spine::SharedQuery q(kSqlInsereRomaneio);
      q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Chave(novo));
      q.ParamByName("USUARIO_VISTO").SetAsString(spine::RetornaUsuario());
      q.ParamByName("UF_PLACA").SetValue(contexto.uf_placa);
      q.ParamByName("CODIGO_VEICULO").SetValue(contexto.codigo_veiculo);
      q.ParamByName("PLACA_VEICULO").SetValue(FormataPlaca(contexto.placa_veiculo));
      q.ParamByName("PLACA_CARRETA").SetValue(FormataPlaca(contexto.placa_carreta));
      q.ParamByName("PLACA_CARRETA2").SetValue(FormataPlaca(contexto.placa_carreta2));
      q.ParamByName("NUMERO_LACRE").SetValue(contexto.numero_lacre);
      q.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetValue(contexto.sequencial_transportadora);
      q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Chave(pedido));
      q.ExecSQL();
      // Exactly one row shows that the order exists; throwing here stops the run before the link
      // is written.
      if (q.RowsAffected() != 1) throw core::Exception("Pedido " + std::to_string(static_cast<int64_t>(pedido)) + " não encontrado!");
      return novo;
    });
  }
  // A number that is not positive ends the run with neither a link nor an order update.
  if (romaneio <= 0) return;
  VinculaPedidoRefaturadoBoletim(boletim, pedido, romaneio);
  Passo("Problemas ao Relacionar o Pedido com o Romaneio! ", [&] {
    spine::SharedQuery q(kSqlRelacionaPedido);
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Chave(romaneio));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Chave(pedido));
    q.ExecSQL();
  });
}

void VinculaPedidoRefaturadoBoletim(double boletim, double pedido, double romaneio) {
  Passo("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! ", [&] {
    spine::SharedQuery q(kSqlVincula);
    q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(Chave(boletim));
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Chave(romaneio));
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Chave(pedido));
    q.ExecSQL();
  });
}

void AtualizaSituacaoRefaturamentoBoletim(ContextoBoletim& contexto) {
  spine::SharedQuery q(kSqlSituacaoBoletim);
  q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(core::Variant(contexto.id_boletim_ocorrencia_dev));
  q.Open();
  // A bulletin that is gone, or a context not in edit, keeps the values it already had.
  if (q.IsEmpty() || !contexto.editando) return;
  contexto.PENDENTE_REFATURAMENTO = q.FieldByName("PENDENTE_REFATURAMENTO").Value();
  contexto.DESC_RAFATURAMENTO = q.FieldByName("DESC_RAFATURAMENTO").Value();
}

}  // namespace order_editor
