// The title's text: a string's reads, joins and comparisons, copies that share one storage
// without one copy's change reaching the other, and the sharing of equal texts.
#include "bank_slips/texto.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "bank_slips/cobranca.h"

using cobranca::TTexto;

TEST(Texto, ReadsJoinsAndComparesAsAString) {
  const TTexto vazio;
  EXPECT_TRUE(vazio.empty());
  EXPECT_EQ(vazio.size(), 0u);
  EXPECT_STREQ(vazio.c_str(), "");
  EXPECT_EQ(vazio, "");
  EXPECT_TRUE(TTexto(std::string()).empty());

  const TTexto t = "São João";
  EXPECT_EQ(t.size(), 10u) << "bytes of UTF-8, as a std::string counts them";
  EXPECT_STREQ(t.c_str(), "São João");
  EXPECT_EQ(t[0], 'S');
  EXPECT_EQ(t.substr(5), "João");
  EXPECT_EQ(t.find("Jo"), 5u);
  EXPECT_EQ(std::string(t), "São João");
  EXPECT_TRUE(t == std::string("São João"));
  EXPECT_TRUE("São João" == t);
  EXPECT_TRUE(t != "Sao Joao");
  EXPECT_TRUE(TTexto("abc") < "abd");

  const TTexto n = "42";
  EXPECT_EQ(n + "/" + t, "42/São João");
  EXPECT_EQ(std::string("n") + n, "n42");
  EXPECT_EQ(n + std::string("!"), "42!");
  EXPECT_EQ(n + n, "4242");
  EXPECT_EQ('#' + n + '#', "#42#");
  std::ostringstream out;
  out << t << '|' << vazio << '|';
  EXPECT_EQ(out.str(), "São João||");
}

TEST(Texto, CopiesShareOneStorageAndEachChangesAlone) {
  TTexto a = "Rua das Acácias";
  TTexto b = a;
  EXPECT_EQ(a.data(), b.data());
  b = "Rua Nova";
  EXPECT_EQ(a, "Rua das Acácias");
  EXPECT_EQ(b, "Rua Nova");

  TTexto c = a;
  a = TTexto();
  EXPECT_EQ(c, "Rua das Acácias") << "the storage lives while a copy holds it";
  TTexto d = std::move(c);
  EXPECT_TRUE(c.empty());  // NOLINT: a moved-from text is empty
  EXPECT_EQ(d, "Rua das Acácias");
  d = d;
  EXPECT_EQ(d, "Rua das Acácias");
  d = std::move(d);
  EXPECT_EQ(d, "Rua das Acácias");
}

TEST(Texto, OnlyEqualTextsShare) {
  TTexto a = "Curitiba", b = std::string("Curitiba"), c = "Londrina", vazio;
  EXPECT_NE(a.data(), b.data());
  b.CompartilharSeIgual(a);
  EXPECT_EQ(a.data(), b.data());
  c.CompartilharSeIgual(a);
  EXPECT_EQ(c, "Londrina");
  vazio.CompartilharSeIgual(a);
  EXPECT_TRUE(vazio.empty());
}

// Every new title holds the one default payment place; titles made on several threads at once
// must not lose its count of holders.
TEST(Texto, OneTextHeldFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([] {
      for (int i = 0; i < 50000; ++i) {
        cobranca::TTitulo t;
        TTexto copia = t.LocalPagamento;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(cobranca::TTitulo().LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
}
