// VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE: the entities of an agent's clients, kept by the server.
#include <string>

#include "platform/oracle/routines.h"

namespace {

// The distinct entities an agent's links reach, in name order, as the order editor's client lookup
// shows them: the kept table holds the join row for row for the links no one excluded, indexed by
// agent and name, so the first screen of an agent with many clients is the head of his index
// rather than all of his clients paired, made distinct and sorted. The select list is the lookup's
// own (another could name columns the kept table lacks or has besides, as * would). A condition
// after the links' (the dialog's search, pushed into the block) goes along.
const char* const kLista =
    "DISTINCT :T1.CODIGO_ENTIDADE \"Código\", :T1.FANTASIA \"Fantasia\", :T1.RAZAO_SOCIAL \"Razão Social\", "
    ":T1.CPF_CNPJ \"CNPJ\" ";
const char* const kDe =
    "FROM VELKA_VEN.V_ENTIDADE :T1, VELKA_FIN.CLIENTE :T2, VELKA_FIN.CLIENTE_REPRESENTANTE :T3 "
    "WHERE :T2.CODIGO_ENTIDADE = :T1.CODIGO_ENTIDADE AND :T3.CODIGO_CLIENTE = :T2.CODIGO_CLIENTE "
    "AND :T3.CODIGO_REPRESENTANTE = :X1 AND :T3.DATA_EXCLUSAO IS NULL AND :T3.USUARIO_EXCLUSAO IS NULL";
const char* const kPara = "FROM VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE :T1 WHERE :T1.CODIGO_REPRESENTANTE = :X1";

oracle::TextEquivalent Clientes(const std::string& condicao) {
  return {kLista + std::string(kDe) + condicao + " ORDER BY 2", kLista + std::string(kPara) + condicao + " ORDER BY 2",
          "VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE"};
}

}  // namespace

void Register_velka_ven_entidade_cliente_representante(oracle::RoutineRegistry& r) {
  r.AddEquivalent(Clientes(""));
  r.AddEquivalent(Clientes(" AND :X2"));
}
