#pragma once
// The order list of one company on a fresh stand-in database with the order editor installed, as
// the order editor's benchmarks drive it: the company's rows given, the clock fixed, the session
// shared by the library and the direct statements.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "erpdb/erpdb.h"
#include "framework/lookups.h"
#include "order_editor/digitacao_pedido_detalhe_impl.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/oracle/stand_in.h"
#include "platform/ui/driver/driver.h"
#include "sessao_gravada.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_query/order_list/dialogos_pedido.h"
#include "stock_query/order_list/digitacao_pedido_impl.h"
#include "stock_query/order_list/pesquisa_pedidos.h"

struct PedidoBench {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> database;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> session;
  spine::TDataModule_Library* module = nullptr;
  ui::testing::TestDriver ui;
  stock_query::TF_DigitacaoPedido* lista = nullptr;
  const core::TDateTime agora = core::EncodeDateTime(2026, 3, 10, 10, 0, 0);
  // Set by Grava: the library's steps kept, and the twin they are replayed on.
  std::unique_ptr<SessaoGravada> gravada;
  std::shared_ptr<oracle::StandInDatabase> gemeo;
  std::unique_ptr<oracle::StandInSession> sessaoGemeo;

  // The database with the company's `cadastro` run, the library on its session and the order
  // editor installed; the list is shown by MostraLista, once the caller has added what it needs.
  // With a `demo` file the database is the demo's (built there, removed at the exit) and
  // `cadastro` runs on it.
  explicit PedidoBench(const char* cadastro, std::string demo = {}) : cadastro_(cadastro), demo_(std::move(demo)) {
    database = Base(demo_);
    core::SetClock(std::make_shared<core::FixedClock>(agora));
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    session = Sessao(*database);
    spine::ConnectionSettings settings{database->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(session.get());
    framework::F_PesquisaGlobal5 = ui::CreateForm<framework::TF_PesquisaGlobal5>(nullptr);
    stock_query::InstalaDialogos(stock_query::DialogosIndisponiveis());
    order_editor::InstalaEditorPedido();
  }
  PedidoBench(const PedidoBench&) = delete;
  PedidoBench& operator=(const PedidoBench&) = delete;

  // From here on the library's steps are kept, and a twin made as this database was (its demo
  // in `demoGemeo`) for the floor to replay them on. Rows the caller adds afterwards it adds to
  // both sessions.
  void Grava(const std::string& demoGemeo = {}) {
    gemeo = Base(demoGemeo);
    sessaoGemeo = Sessao(*gemeo);
    gravada = std::make_unique<SessaoGravada>(*session);
    module->Database1.SetHandle(gravada.get());
  }

  // The order list shown, searching by the order's number.
  void MostraLista() {
    lista = ui::CreateForm<stock_query::TF_DigitacaoPedido>(nullptr);
    lista->Show();
    lista->ComboCampo->SetItemIndex(stock_query::cpNumeroPedido);
    lista->ComboOperador->SetItemIndex(stock_query::opIgual);
  }
  void Localiza(int numero) {
    lista->Word_Search->SetText(std::to_string(numero));
    lista->B_Localiza->Click();
  }
  // The list's change action on its current order, `script` run while the editor is shown.
  void NoEditor(std::function<void(order_editor::TF_DigitacaoPedidoDetalhe&)> script) {
    ui.ExpectModal<order_editor::TF_DigitacaoPedidoDetalhe>(std::move(script));
    std::unique_ptr<stock_query::IEditorPedido> editor = stock_query::Dialogos().editor(*lista);
    editor->AlteraRegistro(lista->MainTable);
  }
 private:
  // A fresh database, or the demo in the file `demo`, on the bench's clock.
  std::shared_ptr<oracle::StandInDatabase> Base(const std::string& demo) {
    auto relogio = std::make_shared<core::FixedClock>(agora);
    std::shared_ptr<oracle::StandInDatabase> base;
    if (demo.empty()) {
      base = erpdb::CreateFreshDatabase(cfg);
    } else {
      RemoveNaSaida(demo);
      erpdb::DemoOptions opcoes;
      opcoes.settings = cfg;
      opcoes.clock = relogio;
      base = erpdb::OpenDemoDatabase(demo, cfg, opcoes);
    }
    base->SetClock(relogio);
    return base;
  }
  std::unique_ptr<oracle::StandInSession> Sessao(oracle::StandInDatabase& base) {
    std::unique_ptr<oracle::StandInSession> s = base.Connect(cfg.user, cfg.password);
    if (*cadastro_) s->ExecuteScript(cadastro_);
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    return s;
  }
  // The benches are never torn down: their demo files go at the process's exit.
  static void RemoveNaSaida(const std::string& path) {
    static std::vector<std::string>* arquivos = [] {
      auto* v = new std::vector<std::string>;
      std::atexit([] {
        for (const std::string& a : *arquivos)
          for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(a + suffix);
      });
      return v;
    }();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    arquivos->push_back(path);
  }

  const char* cadastro_;
  std::string demo_;
};
