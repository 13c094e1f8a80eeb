#pragma once
// The statements of the loading-list forms. The form with loading order (`carregamento`) differs
// from the plain one in a few conditions and columns only, so both are made here from one text.
#include <string>

namespace stock_query::romaneio {

inline constexpr const char* kTag = "/*PRG# 0231*/";
inline constexpr const char* kTagCarregamento = "/*PRG# 6544*/";
inline constexpr const char* kFiltroPedidos = "/*FILTRO_PEDIDOS*/";

// The available orders: Q_PedidosEquipe / Q_PedidosRegiao, or with `filtroData` the delivery-date
// statements Q_PedidoEquipeFiltroData / Q_PedidoRegiaoFiltroData.
std::string Pedidos(bool carregamento, bool regiao, bool filtroData);
// Q_Pedido_Romaneio: the orders on the list :ROMANEIO of :CODIGO_EMPRESA, in loading order.
std::string PedidoRomaneio(bool carregamento);
// The weight of the orders under key `chave` of VELKA.CLAUSULA_IN, column PESO_TOTAL_PEDIDO.
std::string PesoRomaneio(bool carregamento, int chave);

extern const char* const kOrdemCarregamento;  // Q_OrdemCarregamento
extern const char* const kMarchant;           // Q_Marchant
extern const char* const kVerificaRoteirizacao;
extern const char* const kPermissaoRoteirizacao;
extern const char* const kMaiorOrdem;
extern const char* const kRomaneiosAbertos;  // HabilitaBotaoRomaneio
extern const char* const kPesquisaRomaneio;  // the lookup of b_RomaneioClick, over :CODIGO_EMPRESA
extern const char* const kInverteOrdem;      // Q_Inverte_Ordem

}  // namespace stock_query::romaneio
