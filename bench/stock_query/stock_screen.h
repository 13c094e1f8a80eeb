#pragma once
// The stock screen shown on a demo company of a size (10 warehouses, ten order items a product),
// with a product row focused in the middle of the grid, and the plain SQLite computation of the
// product figures (stock_floor.h) beside it.
#include <memory>

#include "erpdb/demo/stock_demo.h"
#include "erpdb/erpdb.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "spine/data_module.h"
#include "spine/life_cycle.h"
#include "stock_floor.h"
#include "stock_query/consulta_estoque_vendas.h"

namespace stockbench {

struct Screen {
  erpdb::Settings cfg = erpdb::DefaultSettings();
  std::shared_ptr<oracle::StandInDatabase> db;
  std::unique_ptr<oracle::StandInDriver> driver;
  std::unique_ptr<oracle::StandInSession> s;
  spine::TDataModule_Library* module = nullptr;
  stock_query::TF_ConsultaEstoqueVendas* form = nullptr;
  std::unique_ptr<stockbench::Floor> floor;

  explicit Screen(int products) {
    db = erpdb::CreateFreshDatabase(cfg);
    driver = erpdb::MakeDriver();
    db::TDatabase::SetDefaultDriver(driver.get());
    s = db->Connect(cfg.user, cfg.password);
    erpdb::StockDemoSize z = erpdb::BenchStockDemoSize();
    z.products = products;
    z.orderItems = products * 10;
    z.user = cfg.user;
    erpdb::FillStockDemo(*s, z);
    s->Exec("BEGIN VELKA.PKG_VELKA.SET_EMPRESA(1); END;");
    // Every warehouse of the company listed, as a user who searches over all of them.
    s->Exec("UPDATE VELKA_VEN.PARAMETROS SET ALMOXARIFADO_PADRAO = NULL WHERE CODIGO_EMPRESA = 1");
    spine::ConnectionSettings settings{db->Path(), cfg.user, cfg.password, cfg.rolePassword};
    module = new spine::TDataModule_Library(nullptr, settings, "/nonexistent");
    spine::DataModule_Library = module;
    module->Database1.SetHandle(s.get());
    form = ui::CreateForm<stock_query::TF_ConsultaEstoqueVendas>(nullptr);
    form->Show();
    ui::TcxGridDataRow* row = form->DBTVConsulta->ViewData().RowOfRecord(form->Q_Consulta.RecordCount() / 2);
    if (row) row->SetFocused(true);
    floor = std::make_unique<stockbench::Floor>(db->Path());
  }
  ~Screen() {
    ui::TComponent::Free(form);
    spine::DataModule_Library = nullptr;
    ui::TComponent::Free(module);
    db::TDatabase::SetDefaultDriver(nullptr);
  }
  long long Floor() {
    const double hoje = core::DateOf(db->Now());
    return floor->Run(hoje, hoje + 30, 1, cfg.user);
  }
};

}  // namespace stockbench
