// VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE: the entities of an agent's clients, kept by the server.
#include <string>

#include "platform/oracle/routines.h"

namespace {

// The distinct entities an agent's links reach, in name order: the kept table holds one row for
// each agent and entity with a link that no one excluded, indexed by agent and name, so the first
// screen of an agent with many clients is the head of his index rather than all of his clients
// paired, made distinct and sorted. The select list may name any column of the entities (the kept
// table has them all, and the agent's code); DISTINCT stays, as the kept rows are not the join's
// rows one for one. A condition after the links' (a search pushed into the block) goes along.
const char* const kDe =
    "FROM VELKA_VEN.V_ENTIDADE :T1, VELKA_FIN.CLIENTE :T2, VELKA_FIN.CLIENTE_REPRESENTANTE :T3 "
    "WHERE :T2.CODIGO_ENTIDADE = :T1.CODIGO_ENTIDADE AND :T3.CODIGO_CLIENTE = :T2.CODIGO_CLIENTE "
    "AND :T3.CODIGO_REPRESENTANTE = :X2 AND :T3.DATA_EXCLUSAO IS NULL AND :T3.USUARIO_EXCLUSAO IS NULL";
const char* const kPara =
    "FROM VELKA_VEN.ENTIDADE_CLIENTE_REPRESENTANTE :T1 WHERE :T1.CODIGO_REPRESENTANTE = :X2";

oracle::TextEquivalent Clientes(const std::string& condicao) {
  return {"DISTINCT :X1 " + std::string(kDe) + condicao + " ORDER BY 2",
          "DISTINCT :X1 " + std::string(kPara) + condicao + " ORDER BY 2"};
}

}  // namespace

void Register_velka_ven_entidade_cliente_representante(oracle::RoutineRegistry& r) {
  r.AddEquivalent(Clientes(""));
  r.AddEquivalent(Clientes(" AND :X3"));
}
