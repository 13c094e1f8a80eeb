#include "erpdb/demo/stock_demo.h"

#include "erpdb/erpdb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/db/transaction.h"
#include "platform/oracle/stand_in.h"

namespace erpdb {
namespace {

using core::Variant;

// splitmix64: the same numbers on every platform and library, unlike std distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // Only the state carries over from call to call; the lines below just mix a copy of it. The
    // arithmetic relies on unsigned wrap-around, so these values must stay uint64_t.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included: Between(1, 6) takes a remainder from 0 to 5 and adds 1. hi must not be
  // below lo, since hi = lo - 1 would make the divisor zero.
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  // Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53, so the
  // fraction runs from 0 to just under 1.
  double Real(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  // Uses up one number whatever the answer, so changing a percentage does not by itself shift the
  // later draws; code that runs only on a yes may.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  // The list must not be empty, or Between would get 0 and -1. The result refers into the list and
  // is good only while the list stays unchanged.
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Between(0, static_cast<int>(v.size()) - 1))]; }

 private:
  uint64_t state_;
};

// Weights are kept in kilos to the gram: 12.3456 becomes 12.346.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// The n-th product made (from 1): its key and code skip the ranges of the demo's named products
// (keys 90000 to 99999, codes 19000 to 19999, the kit 19001 and its like), so a demo of any size
// holds each key and each code once.
int64_t SequencialDoProduto(int n) { return n < 90000 ? n : n + 10000; }
// Code 18999 belongs to product 8999 and code 20000 to product 9000, which leaves out the whole
// range 19000 to 19999.
int64_t CodigoDoProduto(int n) { return n < 9000 ? 10000 + n : 11000 + n; }

// A product's gross weight over its net weight: the packing.
constexpr double kBrutoPorLiquido = 1.04;
// For prices, which are kept in whole cents.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

struct Uf {
  const char* uf;
  const char* nome;
  int regiao;  // 1 Norte, 2 Nordeste, 3 Sudeste, 4 Sul, 5 Centro-Oeste
  const char* cidade;
  int codigoCidade;
};

// People draws each customer's state, city and city code from one entry, so the three agree.
// Geography inserts each entry as a state, so a state may appear here only once.
const std::array<Uf, 12> kUfs = {{
    {"SP", "São Paulo", 3, "São Paulo", 3550308},
    {"RJ", "Rio de Janeiro", 3, "Rio de Janeiro", 3304557},
    {"MG", "Minas Gerais", 3, "Belo Horizonte", 3106200},
    {"PR", "Paraná", 4, "Curitiba", 4106902},
    {"SC", "Santa Catarina", 4, "Chapecó", 4204202},
    {"RS", "Rio Grande do Sul", 4, "Porto Alegre", 4314902},
    {"MT", "Mato Grosso", 5, "Cuiabá", 5103403},
    {"MS", "Mato Grosso do Sul", 5, "Campo Grande", 5002704},
    {"GO", "Goiás", 5, "Goiânia", 5208707},
    {"BA", "Bahia", 2, "Salvador", 2927408},
    {"PE", "Pernambuco", 2, "Recife", 2611606},
    {"PA", "Pará", 1, "Belém", 1501402},
}};

const std::vector<std::string> kFamilias = {"Bovinos", "Suínos", "Aves", "Miúdos", "Embutidos",
                                            "Industrializados", "Cortes Especiais", "Ovinos"};
const std::vector<std::string> kLinhas = {"Resfriados", "Congelados", "Temperados", "Porcionados",
                                          "A Vácuo", "Exportação"};
const std::vector<std::string> kCortes = {"Picanha", "Alcatra", "Contra Filé", "Fraldinha", "Costela",
                                          "Acém", "Patinho", "Maminha", "Lombo", "Pernil", "Paleta",
                                          "Bisteca", "Coxa", "Sobrecoxa", "Peito", "Asa", "Linguiça",
                                          "Fígado", "Coração", "Cupim"};
const std::vector<std::string> kNomes = {"Central", "Bom Preço", "Estrela", "Nova Era", "Paulista",
                                         "do Vale", "Boa Vista", "Planalto", "Litoral", "Serrano"};
const std::vector<std::string> kRamos = {"Supermercado", "Mercado", "Açougue", "Atacadista",
                                         "Restaurante", "Distribuidora"};

// What the later steps need to know of a product row, kept in memory so that they need not query
// it back.
struct Produto {
  int64_t seq;
  // principal == seq is the test for a product that carries its own stock and quota.
  int64_t principal;  // itself unless a variant
  int64_t material;
  bool porPeso;
  double pesoLiquido;
  bool tipoP;         // material of type "P" and available
};

// Serves for one run over one session: the keys it makes count from 1 in each table, so a second
// run would insert the same keys again.
class Builder {
 public:
  // The day comes from the session's database clock, so that the demo's dates fit what queries in
  // that session take as today. It is read once here, so a run that passes midnight still has a
  // single "today".
  Builder(oracle::StandInSession& s, const StockDemoSize& z)
      : s_(s), z_(z), rng_(z.seed), hoje_(core::DateOf(s.Database().Now())) {
    // Without a given user the rows go to the session's own, who then finds the companies and
    // orders under their name.
    if (z_.user.empty()) z_.user = s.UserName();
  }

  // Stock needs the products and the warehouses' companies, People the region and sector counts,
  // Quotas the running campaigns, and Orders the customers, the stocked products and today's
  // quotas. A step moved ahead of its source would find empty maps or zero counts.
  void Run() {
    Companies();
    Geography();
    Warehouses();
    ProductTree();
    Stock();
    People();
    Campaigns();
    Quotas();
    Orders();
    Jobs();
  }

 private:
  int64_t Exec(const std::string& sql, const std::vector<Variant>& v) { return s_.Exec(sql, v); }
  Variant Date(core::TDateTime d) { return Variant::DateTime(d); }
  // At least one, since Warehouses divides by it and the other steps count on company 1.
  int CompanyCount() const { return std::max(1, z_.companies); }

  void Companies() {
    for (int c = 1; c <= CompanyCount(); ++c) {
      const bool first = c == 1;
      // A company already in the session is kept as it is. Its parameters and its link to the user
      // are inserted below without such a test.
      if (s_.QueryValue("SELECT COUNT(*) FROM VELKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1", {c}).AsInteger() == 0) {
        Exec("INSERT INTO VELKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, RAMO_ATIVIDADE) "
             "VALUES (:1, :2, :3, 'FRIG')",
             {c, "Frigorífico Modelo Filial " + std::to_string(c) + " Ltda", "Frigorífico Filial " + std::to_string(c)});
      }
      // The current company keeps its last quota in force, so the demo still shows quotas on the
      // days after it was made; a third company works on daily quotas.
      Exec("INSERT INTO VELKA_VEN.PARAMETROS (CODIGO_EMPRESA, CORTE_AUTOMATICO_PEDIDO, COTA_ESTOQUE_SEGMENTAR, "
           "TIPO_VALIDACAO_COTA, FIFO_DESCONTAR_QTD_RESERVADA, ALMOXARIFADO_PADRAO) VALUES (:1, :2, :3, :4, :5, :6)",
           {c, first ? 1 : 0, first ? "P" : (c % 2 == 0 ? "R" : "S"), c % 3 == 0 ? "D" : "U", first ? 1 : 0,
            first ? Variant(1) : Variant::Null()});
      Exec("INSERT INTO VELKA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES (:1, :2)", {z_.user, c});
    }
    // Geography and Orders write category 1 as a literal, so it has to exist by then; one already
    // there is kept.
    if (s_.QueryValue("SELECT COUNT(*) FROM VELKA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1")
            .AsInteger() == 0) {
      Exec("INSERT INTO VELKA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (1, :1, 1)",
           {"Venda Mercado Interno"});
    }
    // The stock update runs as a job, so the screen offers it.
    Exec("UPDATE VELKA.CONFIG_VELKA SET ESTOQUE_AUTOMATICO = 1", {});
    // The sales user starts on the physical stock and is checked against the quota; the second
    // typist has no base of its own.
    if (Exec("UPDATE VELKA_RH.FUNCIONARIO SET BASE_ESTOQUE_COMERCIAL = 'F', VERIFICA_ESTOQUE = 1 WHERE USERNAME = :1",
             {z_.user}) == 0) {
      // Zero updated rows means that the user has no employee row yet, so one is made with the
      // same two settings.
      Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, BASE_ESTOQUE_COMERCIAL, VERIFICA_ESTOQUE) "
           "VALUES (:1, 'Usuário de Vendas', 'F', 1)",
           {z_.user});
    }
    // Orders names this user as the typist of about 30% of the orders.
    Exec("INSERT INTO VELKA_RH.FUNCIONARIO (USERNAME, NOME, VERIFICA_ESTOQUE) VALUES ('VENDEDOR2', :1, 0)",
         {"Vendedor Externo"});
  }

  void Geography() {
    for (const Uf& u : kUfs) {
      Exec("INSERT INTO VELKA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES (:1, :2, :3)", {u.uf, u.nome, u.regiao});
    }
    // Two groups because ProductTree draws each product's group from 1 to 2; a wider draw there
    // needs more rows here. The destinations cover the same 1 to 5 as the region codes in kUfs.
    for (int grupo = 1; grupo <= 2; ++grupo) {
      for (int destino = 1; destino <= 5; ++destino) {
        Exec("INSERT INTO VELKA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_GRUPO_ICMS, DESTINO, "
             "ALIQUOTA) VALUES (1, :1, :2, :3)",
             {grupo, destino, destino == 3 ? 18.0 : 12.0});
      }
    }
    const std::vector<std::string> setores = {"Capital", "Interior", "Atacado"};
    for (size_t i = 0; i < setores.size(); ++i) {
      Exec("INSERT INTO VELKA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, NOME) VALUES (:1, :2)",
           {static_cast<int>(i + 1), "Setor " + setores[i]});
    }
    const std::vector<std::string> regioes = {"Grande São Paulo", "Interior Paulista", "Rio e Espírito Santo",
                                              "Minas Gerais", "Sul", "Centro-Oeste", "Nordeste", "Norte"};
    for (size_t i = 0; i < regioes.size(); ++i) {
      // The regions take the sectors in turn: 1, 2, 3, 1, 2, 3, 1, 2 for the eight regions.
      Exec("INSERT INTO VELKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME, SEQUENCIAL_SETOR_VENDA) "
           "VALUES (:1, :2, :3)",
           {static_cast<int>(i + 1), "Região " + regioes[i], static_cast<int>(i % setores.size() + 1)});
    }
    // Kept as the upper limits for the draws in People and for the wrap-around in Quotas, so that
    // both name only regions and sectors that exist.
    regioes_ = static_cast<int>(regioes.size());
    setores_ = static_cast<int>(setores.size());
  }

  void Warehouses() {
    for (int w = 1; w <= std::max(1, z_.warehouses); ++w) {
      // Warehouses go to the companies in turn: with two companies, 1 to 4 belong to 1, 2, 1, 2.
      // Warehouse 1 thus falls to company 1, whose parameters name it as the default. With fewer
      // warehouses than companies the last companies get none.
      int empresa = (w - 1) % CompanyCount() + 1;
      // The last warehouse is inactive when there are more than two, so the demo has such a case
      // and still keeps two active ones. Materials and stock may still be placed in it.
      Exec("INSERT INTO VELKA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO) VALUES (:1, :2, :3, :4)",
           {w, empresa, (w % 3 == 0 ? "Expedição " : "Câmara Fria ") + std::to_string(w),
            w == z_.warehouses && w > 2 ? 0 : 1});
      almoxarifados_[empresa].push_back(w);
      empresaDoAlmox_[w] = empresa;
    }
  }

  void ProductTree() {
    // The tree grows with the products within limits: 240 products give 4 families and 9 lines,
    // 5000 give 40 and 200.
    const int familias = std::clamp(z_.products / 60, 3, 40);
    for (int f = 1; f <= familias; ++f) {
      std::string nome = kFamilias[static_cast<size_t>(f - 1) % kFamilias.size()];
      // Past the end of the name list the names start again with a number added, so family 9 is
      // "Bovinos 9". The lines below do the same.
      if (f > static_cast<int>(kFamilias.size())) nome += " " + std::to_string(f);
      Exec("INSERT INTO VELKA_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (:1, :2)", {f, nome});
    }
    const int linhas = std::clamp(z_.products / 25, 4, 200);
    for (int l = 1; l <= linhas; ++l) {
      std::string nome = kLinhas[static_cast<size_t>(l - 1) % kLinhas.size()];
      if (l > static_cast<int>(kLinhas.size())) nome += " " + std::to_string(l);
      Exec("INSERT INTO VELKA_VEN.LINHA (CODIGO_LINHA, DESCRICAO) VALUES (:1, :2)", {l, nome});
    }
    // Two products share a material, rounded up for an odd count: 5 products need 3 materials, and
    // product 5 gets (5 - 1) / 2 + 1 = 3. The flags have one place more because materials count
    // from 1.
    const int materiais = std::max(1, (z_.products + 1) / 2);
    std::vector<bool> materialP(static_cast<size_t>(materiais) + 1);
    for (int m = 1; m <= materiais; ++m) {
      bool tipoP = !rng_.Chance(4);
      bool disponivel = !rng_.Chance(5);
      int almox = rng_.Between(1, std::max(1, z_.warehouses));
      Exec("INSERT INTO VELKA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, TIPO_MATERIAL, SITUACAO, "
           "CODIGO_ALMOXARIFADO) VALUES (:1, :2, :3, :4, :5, :6)",
           {m, "Material " + std::to_string(m), (m - 1) % familias + 1, tipoP ? "P" : "M", disponivel ? "D" : "I",
            almox});
      // Both conditions must hold, which is so for about 91% of the materials (0.96 times 0.95).
      // Quotas passes over the products of the others.
      materialP[static_cast<size_t>(m)] = tipoP && disponivel;
      almoxDoMaterial_[m] = almox;
    }
    for (int p = 1; p <= z_.products; ++p) {
      Produto prod;
      prod.seq = SequencialDoProduto(p);
      prod.material = (p - 1) / 2 + 1;
      prod.porPeso = rng_.Chance(40);
      // Either branch takes exactly one number, so the choice does not shift the draws that
      // follow.
      prod.pesoLiquido = Round3(prod.porPeso ? rng_.Real(10, 30) : rng_.Real(5, 25));
      prod.tipoP = materialP[static_cast<size_t>(prod.material)];
      // Only an even product can be a variant, and its principal is the odd one just before it,
      // which has the same material: product 4 may belong to product 3, both of material 2. As odd
      // products are never variants, a principal is never itself a variant.
      bool variante = p % 2 == 0 && rng_.Chance(10);
      prod.principal = variante ? SequencialDoProduto(p - 1) : prod.seq;
      const std::string& corte = rng_.Pick(kCortes);
      std::string descricao = corte + (prod.porPeso ? " Resfriado kg" : " Cx " + std::to_string(
                                                                                static_cast<int>(prod.pesoLiquido)) + " kg");
      // A braced list is evaluated from left to right, so the line is drawn before the ICMS group.
      // Swapping the values swaps the draws.
      Exec("INSERT INTO VELKA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, NOME, PRINCIPAL, "
           "SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_MATERIAL, CODIGO_LINHA, PESO_LIQUIDO, PESO_BRUTO, CODIGO_UNIDADE_PESO, "
           "CODIGO_UNIDADE_MEDIDA, SEQUENCIAL_GRUPO_ICMS) VALUES (:1, :2, :3, :3, :4, :5, :6, :7, :8, :9, 'KG', :10, :11)",
           {prod.seq, CodigoDoProduto(p), descricao, variante ? 0 : 1, prod.principal, prod.material, rng_.Between(1, linhas),
            prod.pesoLiquido, Round3(prod.pesoLiquido * kBrutoPorLiquido), prod.porPeso ? "KG" : "CX", rng_.Between(1, 2)});
      // The place in this list is the product's identity in estocados_, so products may be added
      // but not reordered or removed afterwards.
      produtos_.push_back(prod);
    }
  }

  void Stock() {
    for (const Produto& p : produtos_) {
      // A variant has no balance of its own; Orders likewise books its reservations on the
      // principal.
      if (p.principal != p.seq) continue;
      int almox = almoxDoMaterial_[p.material];
      std::vector<int> onde = {almox};
      // About a quarter of the products are also kept in a second warehouse, which may belong to
      // another company.
      if (z_.warehouses > 1 && rng_.Chance(25)) onde.push_back(rng_.Between(1, z_.warehouses));
      for (size_t i = 0; i < onde.size(); ++i) {
        // The second draw can hit the home warehouse again, which would give the same product two
        // balances there.
        if (i == 1 && onde[1] == onde[0]) continue;
        if (!rng_.Chance(85)) continue;
        int caixas = rng_.Between(40, 700);
        // The weight strays up to 4% from the nominal one, as weighed boxes do: 100 boxes of 12 kg
        // give between 1152 and 1248 kg.
        double peso = Round3(caixas * p.pesoLiquido * rng_.Real(0.96, 1.04));
        // The blocked boxes are part of the balance, so they are capped by it as well as by 20.
        int bloqueadas = caixas > 0 && rng_.Chance(10) ? rng_.Between(1, std::min(20, caixas)) : 0;
        Exec("INSERT INTO VELKA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
             "PESO_ESTOQUE, QUANTIDADE_ESTOQUE, PESO_BLOQUEADO, QUANTIDADE_BLOQUEADA) VALUES (:1, :2, :3, :4, :5, :6, :7)",
             {empresaDoAlmox_[onde[i]], onde[i], p.seq, peso, caixas, Round3(bloqueadas * p.pesoLiquido), bloqueadas});
        // The pointer difference gives the product's place in produtos_, which works because p
        // refers into that vector and not to a copy. A product stocked in two warehouses of one
        // company is listed twice and so is sold more often.
        if (caixas > 0) estocados_[empresaDoAlmox_[onde[i]]].push_back(static_cast<size_t>(&p - produtos_.data()));
      }
      // Production of today and yesterday goes to the home warehouse, whether or not the product
      // got a balance there.
      if (rng_.Chance(25)) {
        for (int dia = 0; dia <= 1; ++dia) {
          int caixas = rng_.Between(5, 60);
          Exec("INSERT INTO VELKA_PCP.PRODUCAO_DIA (DATA, CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
               "PESO, QUANTIDADE) VALUES (:1, :2, :3, :4, :5, :6)",
               {Date(hoje_ - dia), empresaDoAlmox_[almox], almox, p.seq, Round3(caixas * p.pesoLiquido), caixas});
        }
      }
    }
  }

  void People() {
    // One customer for every 50 order items, within limits: 2400 items give 48 customers, and
    // fewer than 500 still give 10.
    clientes_ = std::clamp(z_.orderItems / 50, 10, 2000);
    for (int c = 1; c <= clientes_; ++c) {
      const Uf& u = kUfs[static_cast<size_t>(rng_.Between(0, static_cast<int>(kUfs.size()) - 1))];
      std::string fantasia = rng_.Pick(kRamos) + " " + rng_.Pick(kNomes) + " " + std::to_string(c);
      // The base plus a multiple of the customer number gives a distinct text of 14 digits for
      // each: customer 2 gets 10000000015838. The remainder in the phone number keeps its last
      // part at four digits.
      Exec("INSERT INTO VELKA_FIN.CLIENTE (CODIGO_CLIENTE, CODIGO_ENTIDADE, TIPO_PESSOA, CGC, RAZAO_SOCIAL, "
           "NOME_FANTAZIA, CONTATO, E_MAIL, FONE, ENDERECO, NUMERO, BAIRRO, CIDADE, CODIGO_CIDADE, CEP, UF, "
           "SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_SETOR_VENDA) VALUES (:1, :2, 'J', :3, :4, :5, :6, :7, :8, :9, :10, "
           "'Centro', :11, :12, :13, :14, :15, :16)",
           {c, 1000 + c, std::to_string(10000000000000ll + c * 7919ll), fantasia + " Comércio de Alimentos Ltda",
            fantasia, "Comprador " + std::to_string(c), "compras" + std::to_string(c) + "@cliente.com.br",
            "(11) 3000-" + std::to_string(1000 + c % 9000), "Rua das Indústrias", std::to_string(rng_.Between(1, 2000)),
            u.cidade, u.codigoCidade, "01000-000", u.uf, rng_.Between(1, regioes_), rng_.Between(1, setores_)});
    }
    representantes_ = std::clamp(clientes_ / 25, 3, 200);
    for (int r = 1; r <= representantes_; ++r) {
      // Entity codes start above 5000 here and above 1000 for customers. With at most 2000
      // customers, theirs end at 3000 and the two ranges do not meet.
      Exec("INSERT INTO VELKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA) "
           "VALUES (:1, :2, :3, :4)",
           {r, 5000 + r, "Representações " + rng_.Pick(kNomes) + " " + std::to_string(r) + " Ltda",
            "Rep " + std::to_string(r)});
    }
  }

  void Campaigns() {
    int64_t id = 0, item = 0;
    for (int c = 1; c <= CompanyCount(); ++c) {
      for (int k = 0; k < 2; ++k) {
        // Each company gets one running campaign, from 3 days ago to 7 days ahead, and one that
        // ended 20 days ago.
        bool vigente = k == 0;
        ++id;
        Exec("INSERT INTO VELKA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, ID_FAIXA_FIFO, DESCRICAO, CODIGO_EMPRESA, "
             "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (:1, :2, :3, :4, :5, :6)",
             {id, k + 1, vigente ? "Giro de Estoque" : "Queima de Lote", c, Date(hoje_ - (vigente ? 3 : 40)),
              Date(hoje_ + (vigente ? 7 : -20))});
        // Only the running campaign is remembered, so quotas and order items do not refer to the
        // ended one.
        if (vigente) campanhaVigente_[c] = id;
        for (int i = 0; i < std::min(20, static_cast<int>(produtos_.size())); ++i) {
          const Produto& p = rng_.Pick(produtos_);
          // A drawn variant is entered under its principal. The same product can come up twice in
          // a campaign; the item number tells the rows apart.
          Exec("INSERT INTO VELKA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO_ITEM, ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, "
               "QUANTIDADE_DISPONIVEL) VALUES (:1, :2, :3, :4)",
               {++item, id, p.principal, rng_.Between(5, 50)});
        }
      }
    }
  }

  void Quotas() {
    int64_t venda = 0, produto = 0, regiao = 0, setor = 0;
    for (int c = 1; c <= CompanyCount(); ++c) {
      // These two flags repeat the choice Companies wrote to COTA_ESTOQUE_SEGMENTAR: company 1 has
      // P, an even one R, another odd one S. Both places must change together, or the quotas would
      // lie at a level the company's parameter does not name.
      const bool porProduto = c == 1;
      const bool porRegiao = c % 2 == 0;
      // Yesterday's and today's availabilities without campaign, and today's of the campaign.
      for (int k = 0; k < 3; ++k) {
        ++venda;
        const bool campanha = k == 2;
        Exec("INSERT INTO VELKA_VEN.DISPONIBILIDADE_VENDA (ID_DISPONIBILIDADE_VENDA, CODIGO_EMPRESA, DATA, "
             "ID_CAMPANHA_FIFO) VALUES (:1, :2, :3, :4)",
             {venda, c, Date(k == 0 ? hoje_ - 1 : hoje_), campanha ? Variant(campanhaVigente_[c]) : Variant::Null()});
        for (const Produto& p : produtos_) {
          // Quotas are kept for principals of an available type P material. The draw comes last,
          // so a product that fails the first two tests uses up no number.
          if (p.principal != p.seq || !p.tipoP || !rng_.Chance(campanha ? 5 : 30)) continue;
          ++produto;
          int qtde = rng_.Between(50, 500);
          int qtdeCampanha = campanha ? 0 : rng_.Between(0, 20);
          // With quotas per product the sold amount stands on this row, at most half the quota.
          // Otherwise it stays 0 here and is drawn for each region or sector below.
          int vendida = porProduto ? rng_.Between(0, qtde / 2) : 0;
          Exec("INSERT INTO VELKA_VEN.DISPONIBILIDADE_PRODUTO (ID_DISPONIBILIDADE_PRODUTO, ID_DISPONIBILIDADE_VENDA, "
               "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, QUANTIDADE_CAMPANHA, PESO_CAMPANHA, QUANTIDADE_VENDA, PESO_VENDA) "
               "VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9)",
               {produto, venda, p.seq, qtde, Round3(qtde * p.pesoLiquido), qtdeCampanha,
                Round3(qtdeCampanha * p.pesoLiquido), vendida, Round3(vendida * p.pesoLiquido)});
          // Orders charges today's sales to these quotas, so yesterday's and the campaign's are
          // left out.
          if (k == 1) cotaHoje_[{c, p.seq}] = produto;
          if (porProduto) continue;
          int partes = 3, resto = qtde;
          for (int i = 0; i < partes; ++i) {
            // The last part takes what the division leaves over, so the parts always add up to the
            // quota: 50 becomes 16, 16 and 18.
            int parte = i == partes - 1 ? resto : qtde / partes;
            resto -= parte;
            int vendido = rng_.Between(0, parte);
            if (porRegiao) {
              // Steps of 3 around the eight regions keep the three parts in different ones:
              // company 2 gets regions 3, 6 and 1.
              Exec("INSERT INTO VELKA_VEN.DISPONIBILIDADE_REGIAO (ID_DISPONIBILIDADE_REGIAO, ID_DISPONIBILIDADE_PRODUTO, "
                   "SEQUENCIAL_REGIAO_VENDA, QUANTIDADE_INICIAL, QUANTIDADE_REALOCADA, VENDIDO) VALUES (:1, :2, :3, :4, 0, :5)",
                   {++regiao, produto, (i * 3 + c) % regioes_ + 1, parte, vendido});
            } else {
              Exec("INSERT INTO VELKA_VEN.DISPONIBILIDADE_SETOR (ID_DISPONIBILIDADE_SETOR, ID_DISPONIBILIDADE_PRODUTO, "
                   "SEQUENCIAL_SETOR_VENDA, QUANTIDADE_INICIAL, VENDIDO) VALUES (:1, :2, :3, :4, :5)",
                   {++setor, produto, i % setores_ + 1, parte, vendido});
            }
          }
        }
      }
    }
  }

  void Orders() {
    int64_t pedido = 0, item = 0, reserva = 0, volume = 0, vendida = 0;
    const std::string usuario = z_.user;
    // The demo is measured in items, not orders: the last order is cut short when the total is
    // reached.
    while (item < z_.orderItems) {
      ++pedido;
      // The second draw can also give company 1, so with two companies it gets about 80% of the
      // orders and with three about 73%.
      int empresa = rng_.Chance(60) ? 1 : rng_.Between(1, CompanyCount());
      int situacaoSorte = rng_.Between(1, 100);
      // The draw is split at 50, 80, 85 and 95, which gives A 50%, E 30%, C 5%, F 10% and R 5%; a
      // draw of 83 is a C.
      const char* situacao = situacaoSorte <= 50 ? "A" : situacaoSorte <= 80 ? "E" : situacaoSorte <= 85 ? "C"
                                                                             : situacaoSorte <= 95 ? "F" : "R";
      const bool faturado = situacao[0] == 'F';
      const bool aberto = situacao[0] == 'A' || situacao[0] == 'E';
      // Dates count in days, so an hour is added as a 24th: 18 / 24.0 is 0.75, six in the evening.
      // The divisor must stay a double, or each hour would become 0.
      core::TDateTime emissao = hoje_ - rng_.Between(0, 10) + rng_.Between(7, 18) / 24.0;
      // One order in ten has no delivery date. The others count from the day of issue without its
      // hour, so delivery is never before that day.
      Variant entrega = rng_.Chance(10) ? Variant::Null() : Date(core::DateOf(emissao) + rng_.Between(0, 20));
      Exec("INSERT INTO VELKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, DATA_ENTREGA, "
           "SITUACAO, EXPEDIDO, FECHADO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
           "SEQUENCIAL_ROMANEIO, USUARIO_DIGITACAO) VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, 1, :11, :12)",
           {pedido, 100000 + pedido, empresa, Date(emissao), entrega, situacao, faturado ? 1 : 0, aberto ? 0 : 1,
            rng_.Between(1, clientes_), rng_.Between(1, representantes_),
            faturado ? Variant(pedido) : Variant::Null(), rng_.Chance(70) ? usuario : std::string("VENDEDOR2")});
      const int itens = rng_.Between(1, 9);
      for (int i = 0; i < itens && item < z_.orderItems; ++i) {
        ++item;
        const Produto& p = ProdutoDoPedido(empresa);
        const bool porPeso = p.porPeso;
        int caixas = rng_.Between(1, 40);
        double pesoMedio = Round3(p.pesoLiquido * rng_.Real(0.97, 1.03));
        // The quantity is in the unit of sale while caixas stays in boxes: 10 boxes of 12.5 kg are
        // 125 for a product sold by weight and 10 for another. The shipping and reservation steps
        // below work from caixas.
        double quantidade = porPeso ? Round3(caixas * pesoMedio) : caixas;
        double corte = 0;
        if (aberto && rng_.Chance(5)) {
          // A quarter is cut, but at least one box: of 10 boxes 2 are cut and 8 remain. An item of
          // a single box is cut to zero and gets no reservation below.
          corte = porPeso ? Round3(quantidade / 4) : std::max(1, caixas / 4);
          quantidade -= corte;
        }
        // The cut is added back, so the original quantity is the one ordered before it.
        double original = quantidade + corte;
        // Every demo product is weighed in kg, so it is priced per kg, however it is sold.
        double preco = Round2(rng_.Real(8, 60));
        const bool solto = rng_.Chance(15);
        Variant campanha = rng_.Chance(5) && campanhaVigente_.count(empresa) ? Variant(campanhaVigente_[empresa])
                                                                             : Variant::Null();
        // Drawn in the order the row's values always were, so that the rest of the demo stays as it was.
        const bool pesoMedioConhecido = rng_.Chance(70);
        const bool geraSaida = rng_.Chance(95);
        Exec("INSERT INTO VELKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
             "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO, "
             "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO, MODO_EMBARQUE, GERA_SAIDA_ESTOQUE, "
             "ID_CAMPANHA_FIFO, QUANTIDADE_PESO_BRUTO) "
             "VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13, :14, :15, :16, :17)",
             {item, pedido, p.seq, porPeso ? "P" : "U", quantidade, original, corte,
              faturado ? Variant(Round3(caixas * pesoMedio)) : Variant::Null(),
              faturado ? Variant(caixas) : Variant::Null(), pesoMedioConhecido ? Variant(pesoMedio) : Variant::Null(),
              preco, Round2(preco * 1.05), faturado ? 1 : 0, solto ? "L" : "B", geraSaida ? 1 : 0, campanha,
              // A weight item's gross weight: its kilos with the product's packing.
              porPeso ? Variant(Round3(quantidade * kBrutoPorLiquido)) : Variant::Null()});
        // An invoiced item has shipped all its boxes. An open one may have shipped some if it goes
        // loose, and in that case the draw can still be 0 or the full count.
        int expedidas = faturado ? caixas : (aberto && solto && rng_.Chance(30) ? rng_.Between(0, caixas) : 0);
        // Each volume holds at most ten boxes: 23 shipped boxes make volumes of 10, 10 and 3.
        for (int v = 0; v < expedidas; v += 10) {
          int n = std::min(10, expedidas - v);
          Exec("INSERT INTO VELKA_VEN.VOLUME_EXPEDIDO (ID_VOLUME_EXPEDIDO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO) "
               "VALUES (:1, :2, :3, :4)",
               {++volume, item, n, Round3(n * pesoMedio)});
        }
        // An item that makes no stock exit holds no stock: a reservation of it would count in the
        // product's figures while the order details, rightly, do not list it.
        if (aberto && geraSaida && quantidade > 0 && expedidas < caixas) {
          // What is still to ship, less the cut, in boxes. The cut is worked out again from caixas
          // because corte is in kilos for a weight item: 20 boxes with 6 shipped and 5 cut reserve
          // 9. The lower limit keeps a row from reserving nothing, as with 4 boxes, 3 shipped and
          // 1 cut.
          int reservadas = std::max(1, caixas - expedidas - (corte > 0 ? std::max(1, caixas / 4) : 0));
          Exec("INSERT INTO VELKA_VEN.ESTOQUE_RESERVADO (ID_ESTOQUE_RESERVADO, SEQUENCIAL_ITEM_PEDIDO, "
               "SEQUENCIAL_PRODUTO_PRINCIPAL, CODIGO_ALMOXARIFADO, QUANTIDADE_RESERVADA, QUANTIDADE_RESERVADA_PESO) "
               "VALUES (:1, :2, :3, :4, :5, :6)",
               {++reserva, item, p.principal, almoxDoMaterial_[p.material], reservadas, Round3(reservadas * pesoMedio)});
        }
        // The quotas were entered under principals only, so an item with a variant finds none here
        // and takes nothing from a quota.
        auto cota = cotaHoje_.find({empresa, p.seq});
        if (cota != cotaHoje_.end() && core::DateOf(emissao) == hoje_ && situacao[0] != 'C') {
          Exec("INSERT INTO VELKA_VEN.DISPONIBILIDADE_VENDIDA (ID_DISPONIBILIDADE_VENDIDA, ID_DISPONIBILIDADE_PRODUTO, "
               "SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) VALUES (:1, :2, :3, :4)",
               {++vendida, cota->second, item, quantidade});
        }
      }
    }
  }

  // Most items sell what the company has in stock; a few sell ahead of it.
  const Produto& ProdutoDoPedido(int empresa) {
    // Looked up with find, since [] would add an empty entry for a company without stock.
    auto it = estocados_.find(empresa);
    // A company without stock sells from the whole product list, which must hold at least one
    // product. This choice can also give a variant, while the stocked list holds principals only.
    if (it == estocados_.end() || it->second.empty() || rng_.Chance(3)) return rng_.Pick(produtos_);
    return produtos_[rng_.Pick(it->second)];
  }

  void Jobs() {
    // Dates count in days and a day has 1440 minutes, so the job last ran ten minutes ago and runs
    // again in five.
    Exec("INSERT INTO DBA_JOBS (JOB, WHAT, LAST_DATE, NEXT_DATE) VALUES (:1, :2, :3, :4)",
         {41, "velka_pcp.pkg_conta_corrente_lote.atualiza_estoque_automatico;", Date(s_.Database().Now() - 10.0 / 1440),
          Date(s_.Database().Now() + 5.0 / 1440)});
  }

  oracle::StandInSession& s_;
  // A copy, because the constructor may fill in the user.
  StockDemoSize z_;
  Rng rng_;
  core::TDateTime hoje_;
  int regioes_ = 0, setores_ = 0, clientes_ = 0, representantes_ = 0;
  std::map<int, std::vector<int>> almoxarifados_;
  std::map<int, int> empresaDoAlmox_;
  // Written by ProductTree, then read for a product's home warehouse by Stock and by the
  // reservations in Orders.
  std::map<int64_t, int> almoxDoMaterial_;
  std::map<int, int64_t> campanhaVigente_;
  // From company and product to the quota row of today without campaign.
  std::map<std::pair<int, int64_t>, int64_t> cotaHoje_;
  std::vector<Produto> produtos_;  // in the order made
  std::map<int, std::vector<size_t>> estocados_;  // principal products with stock, per company (places in produtos_)
};

}  // namespace

// A fixed large size for measuring: through the limits in the Builder it gives 40 families, 200
// lines, 1000 customers and 40 representatives. The seed and the user keep their defaults.
StockDemoSize BenchStockDemoSize() {
  StockDemoSize z;
  z.products = 5000;
  z.warehouses = 10;
  z.orderItems = 50000;
  z.companies = 3;
  return z;
}

void FillStockDemo(oracle::StandInSession& session, const StockDemoSize& size) {
  // An exception in Run leaves the function before Commit, so only a complete demo is committed.
  db::Transaction transaction(session);
  Builder(session, size).Run();
  transaction.Commit();
}

}  // namespace erpdb

// The demo company of the host: size 1 is a small company, larger sizes scale it.
void Demo_stock_demo(oracle::StandInSession& session, const erpdb::DemoOptions& options) {
  erpdb::StockDemoSize z;
  // A size of zero or less counts as 1. Size 1 gives 240 products, 4 warehouses, 2400 order items
  // and 2 companies; size 3 gives 720, 6, 7200 and 3.
  const int n = std::max(1, options.size);
  // The option shifts a fixed base, so each seed gives its own data and the same seed gives the
  // same sequence of draws.
  z.seed = 20261215ull + options.seed;
  z.products = 240 * n;
  z.warehouses = std::min(10, 3 + n);
  z.orderItems = 2400 * n;
  // The third company comes only from size 2 on, and with it the quotas per sector and the daily
  // ones.
  z.companies = n > 1 ? 3 : 2;
  z.user = options.settings.user;
  erpdb::FillStockDemo(session, z);
}
