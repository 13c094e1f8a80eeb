#pragma once
// The small title the per-bank tests work their expected values out on: agency "12" (digit "3"),
// account "45" (digit "6"), post "4", beneficiary code "78" (digit "9"), agreement "5",
// portfolio "1", title number "23", due 03/07/2000.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"

namespace cobranca::teste {

inline void TituloBase(TTitulo& t, const char* codigo) {
  TContaBancaria& c = *t.Cedente->ContaBancaria;
  c.Banco->SetCodigo(codigo);
  c.CodigoAgencia = "12";
  c.DigitoAgencia = "3";
  c.NumeroConta = "45";
  c.DigitoConta = "6";
  c.PostoAgencia = "4";
  t.Cedente->CodigoCedente = "78";
  t.Cedente->DigitoCodigoCedente = "9";
  t.Cedente->CodigoConvenio = "5";
  t.Carteira = "1";
  t.NossoNumero = "23";
  t.DataVencimento = core::EncodeDate(2000, 7, 3);
}

// What a case changes on the base title.
using Ajuste = std::function<void(TTitulo&)>;
inline const Ajuste nada = [](TTitulo&) {};

// The banks registered and the clock on 01/06 of 2026, or of the year a test sets.
class BancosRegistrados : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegistrarBancos(); }
  void SetUp() override { definirAno(2026); }
  void TearDown() override { core::SetClock(nullptr); }
  static void definirAno(int ano) {
    core::SetClock(std::make_shared<core::FixedClock>(core::EncodeDate(ano, 6, 1)));
  }
};

}  // namespace cobranca::teste
