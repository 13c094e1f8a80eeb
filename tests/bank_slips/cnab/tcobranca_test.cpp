// TCobranca: dispatch of the file operations to the bank classes, the banks without files, and
// the reading and writing of the files themselves.
#include <gtest/gtest.h>

#include <functional>

#include "bank_slips/cnab/cnab_text.h"
#include "bank_slips/cnab/tcobranca.h"
#include "bank_slips/registro_bancos.h"
#include "cnab_support.h"
#include "platform/core/exceptions.h"

using namespace cobranca;
using namespace cnabtest;

namespace {

// Runs TCobranca against real files in a temporary folder, with one path serving both as the
// remittance written and the return read. A case adds a title of some bank, calls GerarRemessa or
// LerRetorno, and judges the answer, the refusal text, the bytes on disk and the titles left.
// SetUp registers three invented banks before each test, so dispatch can be driven without a real
// layout: 998 has no operation, 997 yields a short record, 996 takes whatever a case publishes.
// The last two tests use the line reader and the remittance writer directly.
class Cobranca : public ArquivoCnab {
 protected:
  void SetUp() override {
    cob.NomeArquivo = pasta.Arquivo("arquivo.txt");
    // A class without file operations, and one whose remittance has a short record.
    RegistrarClasseBanco("TBanco998");
    // The short record sits between two of full length, so a check of the first or last record
    // alone would let it through.
    RegistrarClasseBanco("TBanco997");
    PublicarOperacaoBanco<TGerarRemessa>("TBanco997", opGerarRemessa, [](TCobranca&, TRegistrosRemessa& r) {
      for (size_t n : {400, 399, 400}) r.push_back(std::string(n, '0'));
      return true;
    });
    // Stands for whatever a case publishes on it.
    RegistrarClasseBanco("TBanco996");
  }
  // The list keeps its own copy of the title, so the local one may go at the end of the call.
  // Titles add up within a test; a loop over banks has to clear the collection first.
  void Titulo(const std::string& banco) {
    TTitulo t;
    PreencherCedente(t, banco, "0057", "12345", "7");
    PreencherTitulo2(t);
    cob.Titulos().Add(t);
  }
  // A return file of three 400-character lines whose header names `banco`.
  void Retorno400(const std::string& banco) {
    // Positions count from 1: the prefix fills columns 1 to 19 and the bank code starts at 77. The
    // code must come as three characters, and three lines are needed because a file of two is
    // answered with False before any bank matters.
    GravarBytes(cob.NomeArquivo, ArquivoCrLf({Linha(400).Em(1, "02RETORNO01COBRANCA").Em(77, banco),
                                              Linha(400).Em(1, "1"), Linha(400).Em(1, "9")}));
  }
};

// Looks at a component of its own, since SetUp has already given `cob` a file name.
TEST_F(Cobranca, NewComponentDefaults) {
  TCobranca c;
  EXPECT_EQ(c.NomeArquivo, "");
  EXPECT_EQ(c.NumeroArquivo, 0);
  EXPECT_EQ(c.DataArquivo, 0);
  EXPECT_EQ(c.LayoutArquivo, laCNAB400);
  EXPECT_EQ(c.TipoMovimento, tmRetorno);
  EXPECT_EQ(c.Titulos().Count(), 0);
}

// With no title there is no bank code to look up, so the text names no bank.
TEST_F(Cobranca, AnEmptyCollectionIsRefusedBeforeAnyBankIsAsked) {
  EXPECT_EQ(Recusa(), "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
}

// `banco` is the code as set on the title, which need not be the one in the text: "1" is reported
// as 001, and 275 as 356. The rows 275 and 356 share that number but carry different bank names,
// so each needs its own row.
TEST_F(Cobranca, BanksWithoutFilesRefuseWithTheirOwnTexts) {
  struct Caso {
    const char* banco;
    const char* remessa;
    const char* retorno;
  } casos[] = {
      {"1", "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA",
       "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA"},
      {"004", "Geração de arquivo remessa não está disponível para o banco 004 - BANCO DO NORDESTE",
       "Processamento de arquivo retorno não está disponível para o banco 004 - BANCO DO NORDESTE"},
      {"275", "Geração de arquivo remessa não está disponível para o banco 356 - Banco Real S.A.",
       "Processamento de arquivo retorno não está disponível para o banco 356 - Banco Real S.A."},
      {"356", "Geração de arquivo remessa não está disponível para o banco 356 - Banco Real ABN AMRO",
       "Processamento de arquivo retorno não está disponível para o banco 356 - Banco Real ABN AMRO"},
      {"033", "Geração de arquivo remessa não está disponível para o banco 033 - Santander",
       "Processamento de arquivo retorno não está disponível para o banco 033 - Santander"},
      {"453", "Geração de arquivo remessa não está disponível para o banco 453 - BANCO RURAL",
       "Processamento de arquivo retorno não está disponível para o banco 453 - BANCO RURAL"},
      {"422", "Geração de arquivo remessa não está disponível para o banco 422 - Banco Safra",
       "Processamento de arquivo retorno não está disponível para o banco 422 - Banco Safra"},
      {"399", "Geração de arquivo remessa não está disponível para o banco 399 - HSBC",
       "Processamento de arquivo retorno não está disponível para o banco 399 - HSBC"},
      {"479", "Geração de arquivo remessa não está disponível para o banco 479 - Bank Boston",
       "Processamento de arquivo retorno não está disponível para o banco 479 - Bank Boston"},
      {"409", "Geração de arquivo remessa não está disponível para o banco 409 - UNIBANCO",
       "Processamento de arquivo retorno não está disponível para o banco 409 - UNIBANCO"},
      {"347", "Geração de arquivo remessa não está disponível para o banco 347 - SUDAMERIS",
       "Processamento de arquivo remessa não está disponível para o banco 347 - SUDAMERIS"},
      {"745", "Geração de arquivo remessa não está disponível para o banco 745 - CITIBANK",
       "Processamento de arquivo retorno não está disponível para o banco 745 - CITIBANK"},
      {"246", "Geração de arquivo remessa não está disponível para o banco 246 - ABC do Brasil",
       "Processamento de arquivo retorno não está disponível para o banco 246 - ABC do Brasil"},
      {"212", "Geração de arquivo remessa não está disponível para o banco 212 -  Banco Original S/A",
       "Processamento de arquivo retorno não está disponível para o banco 212 -  Banco Original S/A"},
      {"643", "Geração de arquivo remessa não está disponível para o banco 643 - Banco Pine S/A",
       "Processamento de arquivo retorno não está disponível para o banco 643 - Banco Pine S/A"},
      {"021", "Geração de arquivo remessa não está disponível para o banco 021 - BANESTES",
       "Processamento de arquivo retorno não está disponível para o banco 021 - BANESTES"},
      {"604", "Geração de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL DO BRASIL",
       "Processamento de arquivo remessa não está disponível para o banco 604 - BANCO INDUSTRIAL DO BRASIL"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.banco);
    // Leaves the row's title as the only one; otherwise the first bank's title would still be in
    // the collection on the next turn.
    cob.Titulos().Clear();
    Titulo(c.banco);
    EXPECT_EQ(Recusa(), c.remessa);
    // A title accepts "1", but the header has a fixed field, so the code is brought to three
    // digits first.
    Retorno400(CodigoBanco3(c.banco));
    EXPECT_EQ(FalhaLeitura(), c.retorno);
    std::filesystem::remove(cob.NomeArquivo);
  }
}

// These banks refuse without a text: the operation is found and answers False, which must reach
// the caller as False and not as an exception.
TEST_F(Cobranca, SilentBanksAnswerFalseAndWriteNothing) {
  TTitulo anterior;
  anterior.NossoNumero = "antes";
  for (const char* banco : {"707", "237", "748", "756", "224", "329", "457"}) {
    SCOPED_TRACE(banco);
    cob.Titulos().Clear();
    Titulo(banco);
    EXPECT_FALSE(cob.GerarRemessa());
    // No file existed before the call, so a False answer must not leave even an empty one.
    EXPECT_FALSE(std::filesystem::exists(cob.NomeArquivo));
    // The reading answers what the bank answered, and the collection stays as it was.
    Retorno400(banco);
    EXPECT_FALSE(cob.LerRetorno());
    // One title is still there although the return file holds a detail line: an unread file
    // neither clears the collection nor adds to it.
    ASSERT_EQ(cob.Titulos().Count(), 1);
    std::filesystem::remove(cob.NomeArquivo);
  }
}

// Tells two failures apart. Bank 999 has no registered class, and both directions give the same
// text; bank 998 has a class with no operation published, and the text names the direction that
// was asked for.
TEST_F(Cobranca, DispatchFailures) {
  Titulo("999");
  EXPECT_EQ(Recusa(), "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
  Retorno400("999");
  EXPECT_EQ(FalhaLeitura(), "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
  std::filesystem::remove(cob.NomeArquivo);

  cob.Titulos().Clear();
  Titulo("998");
  EXPECT_EQ(Recusa(), "A geração de arquivo remessa para o banco 998 não está disponível");
  Retorno400("998");
  EXPECT_EQ(FalhaLeitura(), "O processamento de arquivo retorno do banco 998 não está disponível");
}

TEST_F(Cobranca, ARecordOfAnotherLengthNeverReachesTheFile) {
  Titulo("997");
  // Only the offending length is looked for, so the wording around it may change.
  std::string msg = Recusa();
  EXPECT_NE(msg.find("399"), std::string::npos) << msg;
}

// What a bank's operation appends reaches the file only when it answers True, and then only what it
// left after its last clear; otherwise the file that was there stays as it was.
TEST_F(Cobranca, TheFileHoldsWhatTheOperationLeftWhenItAnswersTrue) {
  // Each content is recognisable: a leftover 400-character record shows as a run of 4s among the
  // 2s, and the earlier file resembles neither.
  const std::string anterior = "remessa anterior\r\n", r400(400, '4'), r240(240, '2');
  struct Caso {
    const char* nome;
    // The operations capture this test's strings by reference, so they may run only while the test
    // does.
    std::function<TGerarRemessa> gerar;
    // Expected bytes after the call: the new records, each closed by CR LF; nothing at all when
    // the operation answers True without a record, since the old file is still replaced; or the
    // earlier content after False or an exception.
    std::string arquivo;
  } casos[] = {
      {"records after a clear, of another length",
       [&](TCobranca&, TRegistrosRemessa& r) {
         // The cleared record must not fix the record length: two of 240 follow one of 400 and are
         // accepted.
         r.push_back(r400);
         r.clear();
         r.push_back(r240);
         r.push_back(r240);
         EXPECT_EQ(r.size(), 2u);
         return true;
       },
       r240 + "\r\n" + r240 + "\r\n"},
      {"no record", [](TCobranca&, TRegistrosRemessa&) { return true; }, ""},
      {"records, then False",
       [&](TCobranca&, TRegistrosRemessa& r) {
         r.push_back(r400);
         return false;
       },
       anterior},
      {"records, then a failure",
       [&](TCobranca&, TRegistrosRemessa& r) -> bool {
         r.push_back(r400);
         // A body that only throws would deduce void as its return type, hence the bool spelled
         // out on the lambda.
         throw core::Exception("falhou");
       },
       anterior},
  };
  Titulo("996");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case starts from the same earlier file, and publishing again under the same class
    // replaces the operation of the case before.
    GravarBytes(cob.NomeArquivo, anterior);
    PublicarOperacaoBanco<TGerarRemessa>("TBanco996", opGerarRemessa, c.gerar);
    // The failing case throws out of GerarRemessa; the exception is swallowed because the file is
    // what is judged here.
    try {
      cob.GerarRemessa();
    } catch (const core::Exception&) {
    }
    EXPECT_EQ(LerBytes(cob.NomeArquivo), c.arquivo);
    // A default-made iterator marks the end, so the distance is the number of entries in the
    // folder. A writing file left behind would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1) << "no temporary file left";
  }
}

TEST_F(Cobranca, MovementBecomesRemittanceUnlessItIsATest) {
  struct Caso {
    TTipoMovimento antes, depois;
  } casos[] = {{tmRetorno, tmRemessa}, {tmOutro, tmRemessa}, {tmRetornoTeste, tmRemessa},
               {tmRemessaTeste, tmRemessaTeste}, {tmRemessa, tmRemessa}};
  // Bank 237 answers False and writes nothing, so the cases also show that the movement changes
  // whether or not a file results.
  Titulo("237");
  for (const Caso& c : casos) {
    // Set anew for each case, because the call before has overwritten it. Only tmRemessaTeste
    // survives as a test; tmRetornoTeste becomes a plain tmRemessa.
    cob.TipoMovimento = c.antes;
    cob.GerarRemessa();
    EXPECT_EQ(cob.TipoMovimento, c.depois) << c.antes;
  }
}

TEST_F(Cobranca, ReturnFileChecks) {
  Titulo("341");
  const std::string nome = cob.NomeArquivo;
  EXPECT_EQ(FalhaLeitura(), "O arquivo " + nome + " não foi localizado");
  EXPECT_EQ(cob.Titulos().Count(), 1) << "a failed reading leaves the titles as they were";

  // Header and trailer without a detail line: too few lines give False, whereas a missing file
  // raises an exception.
  GravarBytes(nome, ArquivoCrLf({Linha(400).Em(1, "02RETORNO01COBRANCA").Em(77, "341"), Linha(400).Em(1, "9")}));
  EXPECT_FALSE(cob.LerRetorno()) << "two lines";
  EXPECT_EQ(cob.Titulos().Count(), 1);

  struct Caso {
    const char* nome;
    std::string primeira;
    // The layout the component must hold after the refusal: it follows the length of the first
    // line, 240 or 400, and is laOutro for any other, such as 399.
    TLayoutArquivo layout;
    std::string mensagem;
  } casos[] = {
      {"399 characters", std::string(399, '0'), laOutro,
       nome + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"},
      {"240 without 2 at 143", Linha(240).Em(1, "104").Em(143, "1"), laCNAB240,
       nome + " não é um arquivo de retorno de cobrança com layout CNAB240"},
      {"400 with another prefix", Linha(400).Em(1, "01REMESSA01COBRANCA").Em(77, "341"), laCNAB400,
       nome + " não é um arquivo de retorno de cobrança com layout CNAB400"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Starts from a layout other than the expected one, so a value merely left alone fails. The
    // 399-character case, for instance, begins at laCNAB400 and must end at laOutro.
    cob.LayoutArquivo = c.layout == laCNAB400 ? laCNAB240 : laCNAB400;
    // The two filler lines bring the file to three, past the line count check, so that the first
    // line alone causes the refusal.
    GravarBytes(nome, ArquivoCrLf({c.primeira, "x", "y"}));
    EXPECT_EQ(FalhaLeitura(), c.mensagem);
    EXPECT_EQ(cob.LayoutArquivo, c.layout);
    EXPECT_EQ(cob.Titulos().Count(), 1);
  }
}

TEST(ArquivoTexto, ReturnLinesEndAtAnyLineBreakAndCountBytes) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("r.txt");
  struct Caso {
    const char* nome;
    // Bytes as they lie on disk, written raw so that no line break is translated on the way.
    std::string bytes;
    std::vector<std::string> linhas;
  } casos[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF only, no final break", "a\nb", {"a", "b"}},
      {"CR only", "a\rb\r", {"a", "b"}},
      {"empty lines and lines of blanks are no records", "a\r\n\r\n  \r\nb\r\n", {"a", "b"}},
      {"the first line is kept whatever it holds", "\r\nb", {"", "b"}},
      {"CR CR LF", "a\r\r\nb\r\r\n", {"a", "b"}},
      {"Ctrl-Z ends the file", "a\r\nb\x1A\r\n\x1A", {"a", "b"}},
      {"Latin-1 bytes are one character each", "S\xC3O\r\n", {"S\xC3O"}},
      {"a UTF-8 byte-order mark brings the text to single bytes", "\xEF\xBB\xBFS\xC3\x83O\r\n", {"S\xC3O"}},
  };
  for (const Caso& c : casos) {
    GravarBytes(arquivo, c.bytes);
    EXPECT_EQ(cnab::LoadReturnLines(arquivo), c.linhas) << c.nome;
  }
}

TEST(ArquivoTexto, RemittanceIsSingleByteWithCrLfAndReplacesTheFileOnlyWhenComplete) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("r.rem");
  // Longer than the new content, so writing over it in place would leave a visible tail.
  const std::string antigo = "old content that is longer than the new one";
  auto arquivosNaPasta = [&] { return std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}); };
  GravarBytes(arquivo, antigo);
  {
    // The inner block ends without a commit, so the destructor has to discard what was written.
    cnab::RemittanceFile abandonado(arquivo);
    abandonado.Write("AB");
    EXPECT_EQ(LerBytes(arquivo), antigo) << "the file is replaced only on commit";
  }
  EXPECT_EQ(LerBytes(arquivo), antigo);
  EXPECT_EQ(arquivosNaPasta(), 1) << "an abandoned writing removes its file";

  // Records past the write buffer: the cleared ones reach the disk before the clear.
  const std::string longo(400, 'L');
  cnab::RemittanceFile novo(arquivo);
  // Each record takes 402 bytes with its CR LF, about two million in all.
  for (int i = 0; i < 5000; ++i) novo.Write(longo);
  novo.Clear();
  novo.Write("AB");
  // Given as UTF-8, two bytes for the accented letter, and expected on disk as the single byte C3.
  novo.Write("S\xC3\x83O");
  novo.Commit();
  // The writer is still in scope here, so the commit itself must have finished and closed the
  // content, not the destructor.
  EXPECT_EQ(LerBytes(arquivo), "AB\r\nS\xC3O\r\n");
  EXPECT_EQ(arquivosNaPasta(), 1);

  // Construction succeeds even though the folder does not exist; the failure comes with the first
  // write.
  cnab::RemittanceFile semPasta(pasta.Arquivo("no/such/folder.rem"));
  EXPECT_THROW(semPasta.Write("A"), core::Exception);
}

}  // namespace
