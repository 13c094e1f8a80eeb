#pragma once
// How the columns of a dataset of slip titles correspond to the fields of an outside
// slip-registration API, with the JSON type of each field. Filled at library start-up and kept
// until unload; nothing here reads them, they serve a caller that builds the API's JSON bodies.
#include <string>
#include <utility>
#include <vector>

namespace cobranca {

enum TJSONTipoCampo : int { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
      : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
        FNomeColunaAPI(std::move(ANomeColunaAPI)),
        FTipoDoCampoJSON(ATipoDoCampoJSon) {}

  const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  void SetNomeColunaDataSet(std::string v) { FNomeColunaDataSet = std::move(v); }
  const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
  void SetNomeColunaAPI(std::string v) { FNomeColunaAPI = std::move(v); }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

 private:
  std::string FNomeColunaDataSet;
  std::string FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// Keys in insertion order; a key may repeat (many entries of the title list have none), and a
// lookup finds the first.
class TListaMapeamento {
 public:
  void Add(std::string chave, TDeDadosParaJSON mapeamento) {
    itens_.emplace_back(std::move(chave), std::move(mapeamento));
  }
  int Count() const { return static_cast<int>(itens_.size()); }
  const std::string& Chave(int i) const { return itens_.at(i).first; }
  const TDeDadosParaJSON& Mapeamento(int i) const { return itens_.at(i).second; }
  int IndexOf(const std::string& chave) const;
  // The mapping of the first entry with that key, or nullptr.
  const TDeDadosParaJSON* Procurar(const std::string& chave) const;
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::pair<std::string, TDeDadosParaJSON>> itens_;
};

// The five lists. Empty until CriarMapeamentosJSON runs.
const TListaMapeamento& CamposTitulo();
const TListaMapeamento& CamposImpressao();
const TListaMapeamento& CamposCedente();
const TListaMapeamento& CamposConta();
const TListaMapeamento& CamposConvenio();

// Start-up: fills the five lists (once; a second call changes nothing). Unload: empties them.
void CriarMapeamentosJSON();
void LiberarMapeamentosJSON();

}  // namespace cobranca
