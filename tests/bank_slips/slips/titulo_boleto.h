/*
 * The suite registers the banks once, each test runs on the fixed clock, and TituloBoleto fills a
 * new title. Tests change single fields after that call, which would overwrite them, and before
 * creating the form. Expected texts in the slip tests are worked out from these values, so a
 * change here must be carried over there.
 */
#pragma once
// A complete title for the slip tests: beneficiary, payer with address, amounts and dates, on a
// bank code the test names; the clock fixed on 16/12/2026 so the processing date is known.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bank_slips/cobranca.h"
#include "bank_slips/registro_bancos.h"
#include "platform/core/clock.h"
#include "platform/core/datetime.h"

namespace cobranca::teste {

inline void TituloBoleto(TTitulo& t, const std::string& banco) {
  TCedente& c = *t.Cedente;
  TContaBancaria& conta = *c.ContaBancaria;
  conta.Banco->SetCodigo(banco);
  conta.CodigoAgencia = "1234";
  conta.DigitoAgencia = "5";
  conta.NumeroConta = "12345";
  conta.DigitoConta = "6";
  conta.PostoAgencia = "07";
  conta.CIP = "CP9";
  c.CodigoCedente = "12345";
  c.DigitoCodigoCedente = "7";
  c.CodigoConvenio = "1234567";
  c.Nome = "Frigorífico Boa Carne Ltda";
  c.RazaoSocial = "Frigorífico Boa Carne Ltda";
  c.NumeroCPFCGC = "12345678000190";
  // Kept apart from the address parts below: the beneficiary's address line depends on this text,
  // the assignment lines on the parts.
  c.EnderecoCedente = "Rua das Indústrias, 100 - Curitiba/PR";
  c.Endereco->Rua = "Rua das Indústrias";
  c.Endereco->Numero = "100";
  c.Endereco->CEP = "80010-000";
  c.Endereco->Bairro = "Rebouças";
  c.Endereco->Cidade = "Curitiba";
  c.Endereco->Estado = "PR";
  t.Carteira = "1";
  t.NossoNumero = "123456";
  t.NumeroDocumento = "NF4711";
  t.DataDocumento = core::EncodeDate(2026, 12, 1);
  t.DataVencimento = core::EncodeDate(2026, 12, 31);
  t.ValorDocumento = 1234.56;
  TPessoa& p = *t.Sacado;
  p.Nome = "Mercado São João Ltda";
  p.TipoInscricao = tiPessoaJuridica;
  p.NumeroCPFCGC = "98765432000110";
  p.Endereco->Rua = "Av. Brasil";
  p.Endereco->Numero = "2000";
  p.Endereco->Complemento = "Loja 3";
  p.Endereco->Bairro = "Centro";
  p.Endereco->Cidade = "Londrina";
  p.Endereco->Estado = "PR";
  p.Endereco->CEP = "86010-000";
  t.Instrucoes = {"Não receber após 30 dias do vencimento"};
}

class Boletos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegistrarBancos(); }
  void SetUp() override {
    core::SetClock(std::make_shared<core::FixedClock>(core::EncodeDateTime(2026, 12, 16, 10, 20, 30)));
  }
  // Takes the fixed clock away, so its date does not carry over to other tests in the same
  // program.
  void TearDown() override { core::SetClock(nullptr); }
};

}  // namespace cobranca::teste
