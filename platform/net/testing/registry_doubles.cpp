/*
 * Answers in place of two outside services, each over a LoopbackServer. EdocManagerDouble reads a
 * query string and replies in plain XML; PostalCodeDouble reads a SOAP call and replies with an
 * envelope or a fault. Each constructor installs Answer as the server's handler, so it runs on a
 * server thread while the test calls Add or SetFault, and mutex_ guards what they share. Answer
 * picks the matching entries and leaves the text to RegistryAnswer or Reply.
 */
#include "platform/net/testing/registry_doubles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/net/soap.h"
#include "platform/net/xml.h"

namespace net::testing {

namespace {

// Lets numbers compare without their punctuation: 12.345-6 and 123456 come out equal.
std::string Digits(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isdigit(c)) out += static_cast<char>(c);
  return out;
}

// Works byte by byte: in the C locale accented UTF-8 letters keep their case, so "são" becomes
// "SãO" and does not match "SÃO".
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Tag(const char* name, const std::string& value) {
  return "<" + std::string(name) + ">" + XmlEscape(value) + "</" + name + ">";
}

// The decoded value of one query parameter of a target ("" when missing).
std::string QueryValue(const std::string& target, const std::string& name) {
  size_t q = target.find('?');
  if (q == std::string::npos) return {};
  std::string query = target.substr(q + 1);
  // The first pair with the name wins. After the last pair end + 1 passes query.size(), which ends
  // the loop.
  for (size_t at = 0; at <= query.size();) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    size_t eq = pair.find('=');
    // Without an '=' eq is npos, so the whole pair is the name and the value is empty.
    if (pair.substr(0, eq) == name) {
      std::string raw = eq == std::string::npos ? "" : pair.substr(eq + 1), out;
      for (size_t i = 0; i < raw.size(); ++i) {
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // Both hex digits must lie inside raw: "a%2Fb" gives "a/b", while "%2" and "%zz" stay as
        // they are. The i += 2 and the loop's own step pass over all three characters.
        if (raw[i] == '%' && i + 2 < raw.size() && hex(raw[i + 1]) && hex(raw[i + 2])) {
          out += static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
          i += 2;
        } else {
          out += raw[i] == '+' ? ' ' : raw[i];
        }
      }
      return out;
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string RegistryAnswer(const std::string& cStat, const std::string& xMotivo, const std::string& uf,
                           const std::string& cnpj, const std::vector<RegistryEntry>& entries) {
  // Version, date and cUF are fixed whatever is asked, so equal arguments give equal text. With no
  // entries the answer holds no infCad.
  std::string out = "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
                    "<verAplic>SP_NFE_PL009</verAplic>" + Tag("cStat", cStat) + Tag("xMotivo", xMotivo) + Tag("UF", uf) +
                    Tag("CNPJ", cnpj) + "<dhCons>2026-03-10T10:00:00-03:00</dhCons><cUF>35</cUF>";
  for (const RegistryEntry& e : entries) {
    out += "<infCad>" + Tag("IE", e.ie) + Tag("CNPJ", e.cnpj) + Tag("UF", e.uf) + Tag("cSit", e.cSit) +
           "<indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>" + Tag("xNome", e.xNome);
    // An empty xFant, xCpl or xMun leaves its element out, while the other fields are written even
    // when empty.
    if (!e.xFant.empty()) out += Tag("xFant", e.xFant);
    out += Tag("xRegApur", e.xRegApur) + Tag("CNAE", e.cnae) + "<dIniAtiv>2001-05-02</dIniAtiv>";
    if (e.withAddress) {
      out += "<ender>" + Tag("xLgr", e.xLgr) + Tag("nro", e.nro);
      if (!e.xCpl.empty()) out += Tag("xCpl", e.xCpl);
      out += Tag("xBairro", e.xBairro) + Tag("cMun", e.cMun);
      if (!e.xMun.empty()) out += Tag("xMun", e.xMun);
      out += Tag("CEP", e.cep) + "</ender>";
    }
    out += "</infCad>";
  }
  return out + "</infCons></retConsCad>";
}

EdocManagerDouble::EdocManagerDouble() {
  // The handler keeps this pointer, so the double must stay at its address while server_ runs.
  server_.SetHandler([this](const RecordedRequest& r) { return Answer(r); });
}

void EdocManagerDouble::Add(RegistryEntry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

ScriptedAnswer EdocManagerDouble::Answer(const RecordedRequest& request) {
  // Only the start of the target is tested, since the query follows kPath.
  if (request.target.rfind(kPath, 0) != 0) return {404, "", "text/plain", {}, {}};
  const std::string cnpj = QueryValue(request.target, "CNPJConsCad"), uf = QueryValue(request.target, "UF");
  std::vector<RegistryEntry> found;
  {
    std::lock_guard lock(mutex_);
    // Numbers match on digits alone, uf letter for letter. A query with no digits finds nothing;
    // without that test it would match entries that have none either.
    for (const RegistryEntry& e : entries_)
      if (Digits(e.cnpj) == Digits(cnpj) && !Digits(cnpj).empty() && e.uf == uf) found.push_back(e);
  }
  // The HTTP status is 200 in all three cases; cStat tells the outcome: 259 for no entry, 111 for
  // one, 112 for more.
  std::string body =
      found.empty() ? RegistryAnswer("259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF", uf, cnpj, {})
      : found.size() == 1 ? RegistryAnswer("111", "Consulta cadastro com uma ocorrência", uf, cnpj, found)
                          : RegistryAnswer("112", "Consulta cadastro com mais de uma ocorrência", uf, cnpj, found);
  return {200, body, "application/xml", {}, {}};
}

PostalCodeDouble::PostalCodeDouble() {
  server_.SetHandler([this](const RecordedRequest& r) { return Answer(r); });
}

void PostalCodeDouble::Add(PostalEntry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void PostalCodeDouble::SetFault(const std::string& code, const std::string& text) {
  // An empty code switches the fault off again, as Answer tests faultCode_ alone.
  std::lock_guard lock(mutex_);
  faultCode_ = code;
  faultText_ = text;
}

std::string PostalCodeDouble::Reply(const std::string& operation, const std::vector<PostalEntry>& entries) {
  // ReadSoapReply looks for the operation's name plus Response and takes its first child, here the
  // return element. The arrayType carries the count: two entries give CepStruct[2].
  std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") +
                    kSoapEnvelopeNs + "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                    " xmlns:SOAP-ENC=\"" + kSoapEncodingNs + "\"><SOAP-ENV:Body><NS1:" + operation +
                    "Response xmlns:NS1=\"urn:U_ZEZ-ISDMCep\" xmlns:NS2=\"urn:ActionWebService\">"
                    "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[" +
                    std::to_string(entries.size()) + "]\">";
  for (const PostalEntry& e : entries)
    out += "<item xsi:type=\"NS2:CepStruct\">" + Tag("cod_munic", e.cod_munic) + Tag("cep", e.cep) +
           Tag("endereco", e.endereco) + Tag("uf", e.uf) + Tag("nome_munic", e.nome_munic) + Tag("bairro", e.bairro) +
           "</item>";
  return out + "</return></NS1:" + operation + "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string PostalCodeDouble::Fault(const std::string& code, const std::string& text) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kSoapEnvelopeNs +
         "\"><SOAP-ENV:Body><SOAP-ENV:Fault>" + Tag("faultcode", code) + Tag("faultstring", text) +
         "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

ScriptedAnswer PostalCodeDouble::Answer(const RecordedRequest& request) {
  {
    // A set fault comes before the path and body checks, so any request gets it. The block
    // releases the lock before mutex_ is taken again below.
    std::lock_guard lock(mutex_);
    if (!faultCode_.empty()) return {500, Fault(faultCode_, faultText_), "text/xml", {}, {}};
  }
  // Compared whole, so a query string after kPath gives a 404.
  if (request.target != kPath) return {404, "", "text/plain", {}, {}};
  try {
    XmlDocument doc = XmlDocument::Parse(request.body, "the request");
    XmlNode call = doc.Root().Child("Body").Child({});
    const std::string op = call.LocalName();
    std::vector<PostalEntry> found;
    std::lock_guard lock(mutex_);
    if (op == "ConsultaCep") {
      // Compared as text: 01001-000 does not find an entry stored as 01001000.
      for (const PostalEntry& e : entries_)
        if (e.cep == call.ChildText("cep")) found.push_back(e);
    } else if (op == "ConsultaEndereco") {
      auto matches = [&call](const std::string& have, const char* param) {
        // An empty parameter matches every entry; otherwise any part of the field will do, so
        // "paul" finds "São Paulo".
        std::string want = Upper(call.ChildText(param));
        return want.empty() || Upper(have).find(want) != std::string::npos;
      };
      // A limit that is negative or no number becomes 0, and then no entry is returned.
      const size_t limit = static_cast<size_t>(std::max(0, std::atoi(call.ChildText("limit").c_str())));
      for (const PostalEntry& e : entries_)
        if (found.size() < limit && matches(e.endereco, "endereco") && matches(e.bairro, "bairro") &&
            matches(e.nome_munic, "nome_munic") && matches(e.uf, "uf"))
          found.push_back(e);
    } else {
      return {500, Fault("SOAP-ENV:Client", "Unknown operation " + op), "text/xml", {}, {}};
    }
    return {200, Reply(op, found), "text/xml", {}, {}};
  } catch (const std::exception& e) {
    // An exception, such as one for a body that is not XML, reaches the client as a fault instead
    // of leaving the handler.
    return {500, Fault("SOAP-ENV:Client", e.what()), "text/xml", {}, {}};
  }
}

}  // namespace net::testing
