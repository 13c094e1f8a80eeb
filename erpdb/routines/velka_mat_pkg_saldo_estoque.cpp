// VELKA_MAT.PKG_SALDO_ESTOQUE: the stock figures for sales.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/oracle/routines.h"
#include "platform/oracle/stand_in.h"

namespace {

// Per material, company and product: the stock on hand and its blocked part (all warehouses of
// the company), the stock reserved for order items of orders due by the delivery date, and the
// production received on the start date. Each source is read on its own, in the order its index
// gives, and the figures are added up here: a grouping statement over their union would sort
// every stock, reservation and production row. The reservations come with their order's company
// and delivery day from the table kept beside them, already summed by product and company.
// {FILTRO} narrows a source to the products of one material (:1), so that a single material
// reads only its own rows.
const char* const kProdutos = "SELECT p.sequencial_produto, p.codigo_material FROM VELKA_VEN.PRODUTO p {FILTRO p}";
const char* const kEstoque =
    "SELECT s.codigo_empresa, s.sequencial_produto, s.peso_estoque, s.quantidade_estoque, s.peso_bloqueado, "
    "s.quantidade_bloqueada FROM VELKA_MAT.SALDO_ESTOQUE s {FILTRO s}";
const char* const kReservas =
    "SELECT r.codigo_empresa, r.sequencial_produto_principal, SUM(r.quantidade_reservada_peso), "
    "SUM(r.quantidade_reservada) FROM VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA r {FILTRO r} "
    "AND r.data_entrega <= :2 GROUP BY r.sequencial_produto_principal, r.codigo_empresa";
const char* const kProducao =
    "SELECT d.codigo_empresa, d.sequencial_produto, d.peso, d.quantidade FROM VELKA_PCP.PRODUCAO_DIA d {FILTRO d} "
    "AND d.data = TRUNC(:2)";

// The statement for one material (bound as :1), or for all of them.
std::string Fonte(const char* sql, bool umMaterial) {
  std::string text = sql;
  size_t at = text.find("{FILTRO ");
  size_t end = text.find('}', at);
  std::string alias = text.substr(at + 8, end - at - 8);
  std::string column = alias == "p" ? "p.codigo_material" : alias == "r" ? "r.sequencial_produto_principal"
                                                                          : alias + ".sequencial_produto";
  std::string filter = !umMaterial ? "WHERE 1 = 1"
                       : alias == "p" ? "WHERE p.codigo_material = :1"
                                      : "WHERE " + column +
                                            " IN (SELECT m.sequencial_produto FROM VELKA_VEN.PRODUTO m "
                                            "WHERE m.codigo_material = :1)";
  text.replace(at, end - at + 1, filter);
  if (!umMaterial) {
    // Without the material the date is the statement's only value.
    for (size_t d = text.find(":2"); d != std::string::npos; d = text.find(":2", d)) text.replace(d, 2, ":1");
  }
  return text;
}

// The columns of a row of figures.
constexpr const char* kColunas[] = {
    "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO", "PESO_ESTOQUE", "QUANTIDADE_ESTOQUE", "PESO_RESERVADO_PRODUTO",
    "QUANTIDADE_RESERVADA_PRODUTO", "PESO_DIA", "QUANTIDADE_DIA", "PESO_DISPONIVEL", "QUANTIDADE_DISPONIVEL",
    "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO", "PESO_DISPONIVEL_PRODUCAO", "QTDE_DISPONIVEL_PRODUCAO"};
std::vector<oracle::ColumnInfo> SaldoColumns() {
  std::vector<oracle::ColumnInfo> columns;
  for (const char* name : kColunas) columns.push_back({name, oracle::ColumnType::Float, 0});
  columns[0].type = columns[1].type = oracle::ColumnType::Integer;  // the company and the product
  return columns;
}

// A product's figures in one company: stock, blocked, reserved and produced, in weight and boxes.
struct Figuras {
  double peso = 0, qtde = 0, pesoBloq = 0, qtdeBloq = 0, pesoRes = 0, qtdeRes = 0, pesoDia = 0, qtdeDia = 0;
};
// A product's figures with the material, company and product they belong to.
struct Saldo {
  int64_t material, empresa, produto;
  Figuras f;
};

// A source row's numbers, read as the cursor hands them over (a Null as 0): the sources give
// only numbers, and there are some ten thousand rows to read.
class Numeros final : public oracle::CellSink {
 public:
  static constexpr size_t kMax = 6;
  double at[kMax] = {};
  // The cursor's current row.
  void Le(const oracle::Cursor& cur) {
    n_ = 0;
    cur.ReadRow(*this);
  }
  void Null() override { Put(0); }
  void Number(double v) override { Put(v); }
  void Date(double v) override { Put(v); }
  void Text(std::string_view) override { Put(0); }
  void Blob(std::string_view) override { Put(0); }
  void Value(const core::Variant& v) override { Put(v.IsNull() ? 0.0 : v.AsFloat()); }
  // A code: the sources' codes are whole numbers read as numbers.
  int64_t Inteiro(size_t i) const { return oracle::WholeNumber(at[i]); }

 private:
  void Put(double v) {
    if (n_ < kMax) at[n_] = v;
    ++n_;
  }
  size_t n_ = 0;
};

// Values by a pair of codes in one flat table (open addressing): the thousands of products of
// a search would otherwise be as many small allocations of a node-based map, made and freed at
// every search.
template <class Valor>
class TabelaPlana {
 public:
  explicit TabelaPlana(size_t esperados) {
    size_t n = 16;
    while (n < esperados * 2) n *= 2;
    slots_.resize(n);
  }
  using Chave = std::pair<int64_t, int64_t>;
  // The value kept for k, or nullptr.
  const Valor* Acha(const Chave& k) const {
    for (size_t i = Inicio(k);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (!s.usado) return nullptr;
      if (s.chave == k) return &s.valor;
    }
  }
  // The value kept for k; `novo` is kept for it when it has none. The second is whether it was.
  std::pair<Valor*, bool> Poe(const Chave& k, const Valor& novo) {
    if ((usados_ + 1) * 2 > slots_.size()) Cresce();
    for (size_t i = Inicio(k);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.usado && s.chave == k) return {&s.valor, false};
      if (!s.usado) {
        s = Slot{k, novo, true};
        ++usados_;
        return {&s.valor, true};
      }
    }
  }

 private:
  struct Slot {
    Chave chave{};
    Valor valor{};
    bool usado = false;
  };
  size_t Inicio(const Chave& k) const {
    const uint64_t h = (static_cast<uint64_t>(k.first) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(k.second);
    return static_cast<size_t>((h * 0xC2B2AE3D27D4EB4Full) >> 32) & (slots_.size() - 1);
  }
  void Cresce() {
    std::vector<Slot> antigos(slots_.size() * 2);
    antigos.swap(slots_);
    usados_ = 0;
    for (const Slot& s : antigos)
      if (s.usado) Poe(s.chave, s.valor);
  }
  std::vector<Slot> slots_;
  size_t usados_ = 0;
};

// Positions by a company and a product. Products are numbered by a sequence, so their keys are
// dense: then each company has an array indexed by the product, and each of a search's hundred
// thousand source rows finds its place with one read instead of a probe into a table of megabytes;
// keys spread far apart, and those below zero, go to the flat table.
class Posicoes {
 public:
  static constexpr uint32_t kNenhuma = UINT32_MAX;
  Posicoes(int64_t maiorProduto, size_t produtos)
      : largura_(maiorProduto >= 0 && static_cast<uint64_t>(maiorProduto) < produtos * 4 + 4096
                     ? static_cast<size_t>(maiorProduto) + 1
                     : 0),
        plana_(largura_ ? 1 : produtos) {}

  uint32_t Acha(int64_t empresa, int64_t produto) const {
    if (!NaLargura(produto)) {
      const uint32_t* p = plana_.Acha({empresa, produto});
      return p ? *p : kNenhuma;
    }
    const std::vector<uint32_t>* a = DaEmpresa(empresa);
    return a ? (*a)[static_cast<size_t>(produto)] : kNenhuma;
  }
  // The position kept for the pair; `nova` is kept for it when it has none. The second is whether it was.
  std::pair<uint32_t, bool> Poe(int64_t empresa, int64_t produto, uint32_t nova) {
    if (!NaLargura(produto)) {
      auto [at, novo] = plana_.Poe({empresa, produto}, nova);
      return {*at, novo};
    }
    std::vector<uint32_t>* a = DaEmpresa(empresa);
    if (!a) {
      empresas_.emplace_back(empresa, std::vector<uint32_t>(largura_, kNenhuma));
      a = &empresas_.back().second;
      ultima_ = empresas_.size() - 1;
    }
    uint32_t& at = (*a)[static_cast<size_t>(produto)];
    if (at != kNenhuma) return {at, false};
    at = nova;
    return {nova, true};
  }

 private:
  // A key the arrays hold; the others (below zero, or all when keys are spread) go to the flat table.
  bool NaLargura(int64_t produto) const { return produto >= 0 && static_cast<uint64_t>(produto) < largura_; }
  // The few companies are looked for in turn, the last one found first.
  std::vector<uint32_t>* DaEmpresa(int64_t empresa) const {
    if (ultima_ < empresas_.size() && empresas_[ultima_].first == empresa) return &empresas_[ultima_].second;
    for (size_t i = 0; i < empresas_.size(); ++i)
      if (empresas_[i].first == empresa) {
        ultima_ = i;
        return &empresas_[i].second;
      }
    return nullptr;
  }
  size_t largura_;  // 0: keys too spread for arrays
  TabelaPlana<uint32_t> plana_;
  mutable std::vector<std::pair<int64_t, std::vector<uint32_t>>> empresas_;
  mutable size_t ultima_ = 0;
};

class Saldos {
 public:
  // `produtos`: every registered product with its material.
  Saldos(const std::vector<std::pair<int64_t, int64_t>>& produtos, int64_t maiorProduto)
      : produtos_(produtos), produtoEm_(maiorProduto, produtos.size()), onde_(maiorProduto, produtos.size()) {
    for (size_t i = 0; i < produtos.size(); ++i) produtoEm_.Poe(0, produtos[i].first, static_cast<uint32_t>(i));
    saldos_.reserve(produtos.size());
  }

  // Adds each row of a source (company, product, then `campos` figures) to the product's figures
  // at `destino`; a product that is not registered gives no figures, as a join with it would not.
  void Soma(oracle::Cursor& cur, double Figuras::*const* destino, size_t campos) {
    Numeros linha;
    while (cur.Next()) {
      linha.Le(cur);
      const int64_t produto = linha.Inteiro(1);
      const uint32_t registrado = produtoEm_.Acha(0, produto);
      if (registrado == Posicoes::kNenhuma) continue;
      Figuras& f = De(produtos_[registrado].second, linha.Inteiro(0), produto);
      for (size_t i = 0; i < campos; ++i) f.*destino[i] += linha.at[2 + i];
    }
  }
  // In the order of the rows a material answers: by material, company and product.
  const std::vector<Saldo>& Ordenados() {
    std::sort(saldos_.begin(), saldos_.end(), [](const Saldo& a, const Saldo& b) {
      return std::tie(a.material, a.empresa, a.produto) < std::tie(b.material, b.empresa, b.produto);
    });
    return saldos_;
  }

 private:
  Figuras& De(int64_t material, int64_t empresa, int64_t produto) {
    auto [at, novo] = onde_.Poe(empresa, produto, static_cast<uint32_t>(saldos_.size()));
    if (novo) saldos_.push_back(Saldo{material, empresa, produto, {}});
    return saldos_[at].f;
  }
  const std::vector<std::pair<int64_t, int64_t>>& produtos_;
  Posicoes produtoEm_;  // the product's place in produtos_ (company 0)
  Posicoes onde_;       // the figures' place in saldos_
  std::vector<Saldo> saldos_;
};

// What a cursor of the calling statement keeps: the figures of one material or of all, every row
// in one block by material, company and product, and each material's piece of it. A statement
// that asks for a second material gets every material's figures in one pass and reads the rest
// from them.
struct Lidos {
  core::Variant inicio, entrega;
  bool todos = false;
  std::vector<double> celulas;
  std::vector<std::pair<int64_t, oracle::NumberRows>> materiais;  // by material
};

// The stock on hand already holds the day's production, so "available" deducts it and
// "available counting production" does not.
void LeSaldos(oracle::StandInSession& s, bool umMaterial, int64_t material, Lidos& out) {
  std::vector<core::Variant> soMaterial, comEntrega, comInicio;
  if (umMaterial) {
    soMaterial = {material};
    comEntrega = {material, out.entrega};
    comInicio = {material, out.inicio};
  } else {
    comEntrega = {out.entrega};
    comInicio = {out.inicio};
  }
  std::vector<std::pair<int64_t, int64_t>> produtos;  // product, material
  int64_t maior = -1;
  {
    Numeros linha;
    for (auto cur = s.Query(Fonte(kProdutos, umMaterial), soMaterial); cur->Next();) {
      linha.Le(*cur);
      produtos.emplace_back(linha.Inteiro(0), linha.Inteiro(1));
      maior = std::max(maior, produtos.back().first);
    }
  }

  Saldos figuras(produtos, maior);
  static constexpr double Figuras::*emEstoque[] = {&Figuras::peso, &Figuras::qtde, &Figuras::pesoBloq,
                                                  &Figuras::qtdeBloq};
  static constexpr double Figuras::*reservado[] = {&Figuras::pesoRes, &Figuras::qtdeRes};
  static constexpr double Figuras::*doDia[] = {&Figuras::pesoDia, &Figuras::qtdeDia};
  figuras.Soma(*s.Query(Fonte(kEstoque, umMaterial), soMaterial), emEstoque, 4);
  figuras.Soma(*s.Query(Fonte(kReservas, umMaterial), comEntrega), reservado, 2);
  figuras.Soma(*s.Query(Fonte(kProducao, umMaterial), comInicio), doDia, 2);

  const std::vector<Saldo>& saldos = figuras.Ordenados();
  constexpr size_t largura = std::size(kColunas);
  out.celulas.reserve(saldos.size() * largura);
  for (const Saldo& x : saldos) {
    const Figuras& f = x.f;
    const double pesoProd = f.peso - f.pesoBloq - f.pesoRes, qtdeProd = f.qtde - f.qtdeBloq - f.qtdeRes;
    out.celulas.insert(out.celulas.end(),
                       {double(x.empresa), double(x.produto), f.peso, f.qtde, f.pesoRes, f.qtdeRes, f.pesoDia,
                        f.qtdeDia, pesoProd - f.pesoDia, qtdeProd - f.qtdeDia, f.qtdeBloq, f.pesoBloq, pesoProd,
                        qtdeProd});
  }
  // The pieces point into the block, which no longer grows.
  for (size_t i = 0; i < saldos.size();) {
    const size_t first = i;
    while (i < saldos.size() && saldos[i].material == saldos[first].material) ++i;
    out.materiais.emplace_back(saldos[first].material,
                               oracle::NumberRows{largura, out.celulas.data() + first * largura, i - first});
  }
}

// Every call of a cursor is answered from what it read, shared and not copied.
oracle::SharedNumberRows SaldoDisponivelVendas(oracle::RoutineCall& c) {
  if (c.Arg(0).IsNull()) return nullptr;
  auto& s = c.Session();
  core::Variant inicio = c.Arg(1).IsNull() ? core::Variant::DateTime(core::DateOf(s.Database().Now())) : c.Arg(1);
  core::Variant entrega = c.Arg(2).IsNull() ? inicio : c.Arg(2);
  const int64_t material = c.Arg(0).AsInteger();

  auto lidos = std::static_pointer_cast<Lidos>(c.CursorState());
  const bool mesmasDatas = lidos && lidos->inicio.AsFloat() == inicio.AsFloat() &&
                           lidos->entrega.AsFloat() == entrega.AsFloat();
  if (!mesmasDatas || !lidos->todos) {
    auto novo = std::make_shared<Lidos>();
    novo->inicio = inicio;
    novo->entrega = entrega;
    novo->todos = mesmasDatas;  // a second material of the same dates
    LeSaldos(s, !novo->todos, material, *novo);
    c.CursorState() = novo;
    lidos = novo;
  }
  const auto& m = lidos->materiais;
  auto it = std::lower_bound(m.begin(), m.end(), material,
                             [](const std::pair<int64_t, oracle::NumberRows>& p, int64_t k) { return p.first < k; });
  if (it == m.end() || it->first != material) return nullptr;
  return oracle::SharedNumberRows(lidos, &it->second);
}

// The reservations joined with their items and orders, read for a product and the delivery day
// (the candidate products of the stock search): the kept table holds that join row for row, so
// a product's reservations due by the day come from its index instead of an item and an order
// looked up for each reservation.
const oracle::TextEquivalent kReservasEntrega = {
    "FROM VELKA_VEN.ESTOQUE_RESERVADO :T1, VELKA_VEN.ITEM_PEDIDO :T2, VELKA_VEN.PEDIDO :T3 "
    "WHERE :T1.SEQUENCIAL_PRODUTO_PRINCIPAL = :X1 AND :T2.SEQUENCIAL_ITEM_PEDIDO = :T1.SEQUENCIAL_ITEM_PEDIDO "
    "AND :T3.SEQUENCIAL_PEDIDO = :T2.SEQUENCIAL_PEDIDO AND NVL(:T3.DATA_ENTREGA, :T3.DATA_EMISSAO) <= :X2",
    "FROM VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA :T1 "
    "WHERE :T1.SEQUENCIAL_PRODUTO_PRINCIPAL = :X1 AND :T1.DATA_ENTREGA <= :X2",
    "VELKA_VEN.ESTOQUE_RESERVADO_ENTREGA"};

}  // namespace

void Register_velka_mat_pkg_saldo_estoque(oracle::RoutineRegistry& r) {
  r.AddEquivalent(kReservasEntrega);
  // A call's rows are a material's figures, one per company and product.
  r.AddTableFunction("VELKA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS", 3, SaldoColumns(),
                     SaldoDisponivelVendas, {"CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO"});
}
