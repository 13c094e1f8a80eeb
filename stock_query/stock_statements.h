#pragma once
// The statements of the stock-for-sales screen, as the screen sends them to the ERP database,
// and the parameter values it binds to them. Every text is Oracle SQL with named parameters.
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"

namespace stock_query {

// Product query (Q_Consulta): one row per product and company, physical part for base "F",
// quota part for base "C". Parameters: data_entrega, base_estoque_comercial, id_campanha_fifo,
// sequencial_regiao_venda, sequencial_setor_venda.
// The server reads its reservations due by the delivery day from the kept join ESTOQUE_RESERVADO_ENTREGA
// (an equivalent of erpdb/routines/velka_mat_pkg_saldo_estoque.cpp, kept by TG_RESERVA_ENTREGA_*).
extern const char* const kSqlConsulta;

// Order items behind the focused product (Q_ConsultaDetalhe). Parameters: base_estoque_comercial,
// data_entrega, sequencial_pedido (0 = every order), id_campanha_fifo, and from the product row
// codigo_produto and id_disponibilidade_produto.
extern const char* const kSqlConsultaDetalhe;

// The twelve physical figures of one product in one company (Q_AtualizaGrid). Parameters:
// codigo_material, sequencial_produto, codigo_empresa, data_entrega.
extern const char* const kSqlAtualizaGrid;

// Campaign choice (QR_CampanhaFIFO): row 0 "Nenhuma", then the campaigns in force of codigo_empresa.
extern const char* const kSqlCampanhaFIFO;

// When the stock job last ran (one row, LAST_DATE), read by UltimaAtualizacaoEstoque.
extern const char* const kSqlUltimaAtualizacaoEstoque;

// Settings. kSqlFuncionario and kSqlAtualizaBaseEstoque take usuario, the trimmed session user,
// compared by equality (a user name holding "_" or "%" must not match someone else's row).
extern const char* const kSqlFuncionario;
extern const char* const kSqlAtualizaBaseEstoque;  // base_estoque_comercial, usuario
extern const char* const kSqlParametroVenda;       // codigo_empresa
extern const char* const kSqlAlmoxarifadoPadrao;   // codigo_empresa
extern const char* const kSqlAlmoxarifadosEmpresa; // codigo_empresa
extern const char* const kSqlConfigEstoque;        // first row of the configuration
extern const char* const kSqlExisteCampanha;       // rows: one when any campaign exists
extern const char* const kSqlAlmoxarifadoExiste;   // codigo_almoxarifado

// Lookups of the screen's filters (multiple-choice warehouses, single-choice region or sector).
extern const char* const kSqlPesquisaAlmoxarifado;
extern const char* const kSqlPesquisaRegiao;
extern const char* const kSqlPesquisaSetor;

// Separator of the parts of an order-detail row key (CHAVE).
inline constexpr const char* kSeparadorChave = "|";

struct Parametro {
  std::string nome;
  core::Variant valor;
};
using Parametros = std::vector<Parametro>;

// Filters of the product query as the screen holds them.
struct FiltroConsulta {
  core::TDateTime data_entrega = 0;
  bool data_entrega_nula = false;
  bool base_cota = false;  // "Cota de Estoque" chosen
  int64_t id_campanha_fifo = 0;
  // COTA_ESTOQUE_SEGMENTAR of the current company: "R" or "S" routes the region/sector code.
  std::string cota_estoque_segmentar;
  int64_t regiao_setor = 0;
};

const char* BaseEstoque(const FiltroConsulta& filtro);  // "C" or "F"
Parametros ParametrosConsulta(const FiltroConsulta& filtro);
// sequencial_pedido 0 lists every order of the product.
Parametros ParametrosConsultaDetalhe(const FiltroConsulta& filtro, const core::Variant& codigo_produto,
                                     const core::Variant& id_disponibilidade_produto,
                                     int64_t sequencial_pedido = 0);
Parametros ParametrosAtualizaGrid(const core::Variant& codigo_material, const core::Variant& sequencial_produto,
                                  const core::Variant& codigo_empresa, const FiltroConsulta& filtro);

}  // namespace stock_query
