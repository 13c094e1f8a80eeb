#include "platform/report/text_pages.h"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/strings.h"
#include "platform/report/render.h"

extern char** environ;

namespace report {

namespace {

std::string EpsonPageLength(int lines) { return std::string("\x1b" "C") + static_cast<char>(lines); }

std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    core::DecodeUtf8(text, i);
    if (i == start) ++i;
    chars.push_back(text.substr(start, i - start));
  }
  return chars;
}

// One character after another, so that one the code page lacks becomes '?' and the rest prints.
std::string ToCodePage(const std::string& utf8, const std::string& codePage) {
  iconv_t cd = iconv_open(codePage.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw EReportError("Página de código desconhecida: " + codePage);
  std::string out;
  for (const std::string& ch : Characters(utf8)) {
    char buffer[8];
    char* in = const_cast<char*>(ch.data());
    size_t inLeft = ch.size();
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1))
      out += '?';
    else
      out.append(buffer, o);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// The system's queue through `lp`, the job on its standard input.
class LpPrinter : public IRawPrinter {
 public:
  void Send(const std::string& queue, const std::string& bytes, const std::string& jobName) override {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw EReportError("Não foi possível enviar a impressão: " + std::string(strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    std::vector<std::string> args = {"lp", "-s", "-o", "raw", "-d", queue, "-t", jobName.empty() ? "VELKA" : jobName};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawned != 0) {
      close(in[1]);
      throw EReportError("Não foi possível enviar a impressão para a impressora " + queue + ": " + strerror(spawned));
    }
    // A printer program that ends early must fail the job, not this process.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    bool written = true;
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(in[1], bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        written = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    close(in[1]);
    sigaction(SIGPIPE, &old, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw EReportError("A impressora " + queue + " não aceitou a impressão.");
  }
};

IRawPrinter*& RawSlot() {
  static IRawPrinter* printer = nullptr;
  return printer;
}

}  // namespace

const TextPrinterProfile& EpsonProfile() {
  static const TextPrinterProfile profile{"Epson", "\x1b@", EpsonPageLength};
  return profile;
}

TextPages::TextPages(int columns, int linesPerPage) : columns_(columns), lines_(linesPerPage) {
  if (columns < 1 || linesPerPage < 1) throw EReportError("Formato de página inválido");
  NewPage();
}

void TextPages::NewPage() {
  pages_.emplace_back(lines_, std::vector<std::string>(columns_, " "));
}

std::vector<std::string>& TextPages::Row(int row) {
  if (row < 1 || row > lines_)
    throw EReportError("Linha " + std::to_string(row) + " fora da página de " + std::to_string(lines_) + " linhas");
  return pages_.back()[row - 1];
}

void TextPages::Print(int row, int column, const std::string& text) {
  std::vector<std::string>& line = Row(row);
  int c = column;
  for (std::string& ch : Characters(text)) {
    if (c > columns_) break;
    // A control character in the text (ESC, a form feed, a line break) would reach the printer as
    // a command and move everything after it off its form: it prints as a blank. The profile's
    // own codes are added around the lines, never through here.
    if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 32) ch = " ";
    if (c >= 1) line[c - 1] = std::move(ch);
    ++c;
  }
}

void TextPages::PrintRight(int row, int lastColumn, const std::string& text) {
  Print(row, lastColumn - static_cast<int>(Characters(text).size()) + 1, text);
}

std::vector<std::string> TextPages::Lines() const {
  std::vector<std::string> out;
  for (const auto& page : pages_)
    for (const auto& row : page) {
      std::string line;
      for (const auto& ch : row) line += ch;
      out.push_back(core::TrimRight(line));
    }
  return out;
}

std::string TextPages::PlainText() const {
  std::string out;
  for (const auto& line : Lines()) out += line + '\n';
  return out;
}

std::string TextPages::PrinterBytes(const TextPrinterProfile& profile) const {
  std::string out = profile.reset + (profile.pageLength ? profile.pageLength(lines_) : std::string());
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    out += ToCodePage(lines[i], profile.codePage);
    // The form feed ends the page's last line: the next page starts at its own first line.
    out += (i + 1) % lines_ == 0 ? profile.formFeed : profile.lineEnd;
  }
  return out;
}

Document TextPages::AsDocument(const std::string& title) const {
  // A sheet as wide as 80 columns at 10 characters an inch plus margins, and as tall as its lines
  // at 6 lines an inch: the form the printer feeds.
  constexpr double kColumn = 2.54, kLine = 25.4 / 6, kMargin = 10;
  Document doc;
  doc.title = title;
  const std::vector<std::string> lines = Lines();
  for (int p = 0; p < PageCount(); ++p) {
    PageRecord page;
    page.number = p + 1;
    page.width = columns_ * kColumn + 2 * kMargin;
    page.height = lines_ * kLine + 2 * kMargin;
    for (int r = 0; r < lines_; ++r) {
      const std::string& text = lines[static_cast<size_t>(p) * lines_ + r];
      if (text.empty()) continue;
      PageItem item;
      item.name = "Linha" + std::to_string(r + 1);
      item.box = {kMargin, kMargin + r * kLine, columns_ * kColumn, kLine};
      item.text = text;
      item.font.family = "Courier New";
      item.font.size = 11;  // a little under 10 characters an inch: the line stays inside its box
      page.items.push_back(std::move(item));
    }
    doc.pages.push_back(std::move(page));
  }
  return doc;
}

IRawPrinter* SetRawPrinter(IRawPrinter* printer) {
  IRawPrinter* old = RawSlot();
  RawSlot() = printer;
  return old;
}

void SendRaw(const std::string& queue, const std::string& bytes, const std::string& jobName) {
  if (IRawPrinter* p = RawSlot()) {
    p->Send(queue, bytes, jobName);
    return;
  }
  static LpPrinter lp;
  lp.Send(queue, bytes, jobName);
}

}  // namespace report
