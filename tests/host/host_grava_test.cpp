// Saving a demo order from the stock query's road, as the README's example drives it, with the
// e-document manager's double answering the taxpayer-registry checks: what the double was asked,
// as the host's service log has it, against what the saves left in the database.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "erpdb/erpdb.h"
#include "platform/oracle/stand_in.h"
#include "tests/host/host_fixture.h"

#if ERP_HOST_HAS_VIEW
namespace {

using hosttest::HostScript;
using hosttest::Outcome;

class HostGrava : public HostScript {
 protected:
  std::string ServiceLog() const { return Slurp(home_ + "/data/estoquevendas/servicos.log"); }
  // The rows an sql line printed under its header, up to the next dialog line or header.
  static std::vector<std::string> Rows(const std::string& out, const std::string& header, size_t from = 0) {
    const size_t at = out.find(header + "\n", from);
    if (at == std::string::npos) return {"(no " + header + ")"};
    std::vector<std::string> rows;
    std::stringstream ss(out.substr(at + header.size() + 1));
    const size_t columns = Fields(header).size();
    for (std::string line; std::getline(ss, line) && !IsHeader(line) && Fields(line).size() == columns;)
      rows.push_back(line);
    return rows;
  }
  static bool IsHeader(const std::string& line) {
    for (const std::string& f : Fields(line))
      if (f.empty() || !std::isupper(static_cast<unsigned char>(f[0])) ||
          f.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
        return false;
    return true;
  }
};

// Client 1's CNPJ is checked twice on the same day and asked of the manager once; the item's
// change before, which keeps client and category, asks nothing.
TEST_F(HostGrava, TheManagerIsAskedOncePerClientAndDayThenTheCacheAnswers) {
  std::ifstream example(ERP_SOURCE_DIR "/host/examples/grava.txt");
  std::stringstream script;
  script << example.rdbuf();
  Outcome o = RunScript(script.str());
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out;

  EXPECT_EQ(Rows(o.out, "QUANTIDADE"), std::vector<std::string>{"12"});
  const size_t itemSaved = o.out.find("QUANTIDADE\n");
  EXPECT_EQ(Rows(o.out, "CNPJ\tUF", itemSaved), std::vector<std::string>{}) << "nothing asked for the item's change";

  std::vector<std::vector<std::string>> asked;
  std::stringstream log(ServiceLog());
  for (std::string line; std::getline(log, line);) asked.push_back(Fields(line));
  ASSERT_EQ(asked.size(), 2u) << ServiceLog();
  const std::string path = "/ManagerAPIWeb/nfe/conscad?grupo=DEMO&cnpj=00100200000191";
  const std::vector<std::string> targets = {path + "&CNPJConsCad=10000000007919&UF=PE",
                                            path + "&CNPJConsCad=10000000015838&UF=MT"};
  for (size_t i = 0; i < asked.size(); ++i) {
    ASSERT_EQ(asked[i].size(), 5u) << ServiceLog();
    EXPECT_EQ(asked[i][1], "edoc");
    EXPECT_EQ(asked[i][2], "GET");
    EXPECT_EQ(asked[i][3], targets[i]);
    EXPECT_EQ(asked[i][4], "200");
  }

  const size_t end = o.out.rfind("CNPJ\tUF\n");
  EXPECT_EQ(Rows(o.out, "CNPJ\tUF", end), (std::vector<std::string>{"10000000007919\tPE", "10000000015838\tMT"}));
  EXPECT_EQ(Rows(o.out, "CODIGO_CLIENTE\tSITUACAO_SINTEGRA"), std::vector<std::string>{"1\tH"});
  // Each check keeps the answer it was given: the cached one is the first answer itself.
  const std::vector<std::string> occurrences = Rows(o.out, "CODIGO_CLIENTE\tTIPO_CONSULTA\tHISTORICO\tNOME_ARQUIVO\tTAMANHO");
  ASSERT_EQ(occurrences.size(), 3u) << o.out;
  EXPECT_EQ(Fields(occurrences[0])[3], "1000000000791910032026.xml");
  EXPECT_EQ(Fields(occurrences[1])[3], "1000000001583810032026.xml");
  EXPECT_EQ(occurrences[2], occurrences[0]);
  EXPECT_EQ(Fields(occurrences[0])[2], "Consulta Automática Sefaz");

  // The manager's password goes in a header, which the log never holds.
  auto database = oracle::StandInDatabase::Open(DemoPath(), erpdb::Routines());
  const std::string password = database->ConnectTrusted(erpdb::DefaultSettings().user)
                                   ->QueryValue("SELECT EDOC_SENHA FROM VELKA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                                   .AsString();
  ASSERT_FALSE(password.empty());
  EXPECT_EQ(ServiceLog().find(password), std::string::npos);
}

}  // namespace
#endif
