#pragma once
// A record layout is a table of fields: first position, width, picture, what the field is called
// in a refusal, and where its value comes from. The tables are checked at compile time to cover
// their record without gaps, and every built record is checked for its exact length.
#include <cstddef>
#include <string>
#include <string_view>

#include "bank_slips/cnab/fields.h"
#include "bank_slips/cobranca.h"
#include "bank_slips/currency.h"
#include "bank_slips/rotinas.h"
#include "platform/core/datetime.h"

namespace cobranca::cnab {

// The value a field's source gives: a text (borrowed or owned), an amount or a date.
class FieldValue {
 public:
  FieldValue() = default;
  FieldValue(const char* text) : view_(text) {}  // NOLINT: sources return plain values
  FieldValue(std::string_view text) : view_(text) {}  // NOLINT
  FieldValue(const std::string& text) : view_(text) {}  // NOLINT
  FieldValue(const TTexto& text) : view_(text) {}  // NOLINT: the title outlives its record
  template <size_t N, bool P>
  FieldValue(const TShortString<N, P>& text) : view_(text.texto()) {}  // NOLINT
  FieldValue(std::string&& text) : owned_(std::move(text)), isOwned_(true) {}  // NOLINT
  FieldValue(Currency amount) : amount_(amount) {}  // NOLINT
  static FieldValue Date(core::TDateTime date) {
    FieldValue v;
    v.date_ = date;
    return v;
  }

  std::string_view Text() const { return isOwned_ ? std::string_view(owned_) : view_; }
  Currency Amount() const { return amount_; }
  core::TDateTime DateValue() const { return date_; }

 private:
  std::string_view view_;
  std::string owned_;
  bool isOwned_ = false;
  Currency amount_;
  core::TDateTime date_ = 0;
};

template <class Ctx>
struct Field {
  int pos;
  int width;
  Pic pic;
  const char* name;  // the property a refusal names; for Lit the constant text
  FieldValue (*source)(const Ctx&);
  FieldCheck check;
};

template <class Ctx>
constexpr Field<Ctx> Lit(int pos, int width, const char* text) {
  return {pos, width, Pic::Lit, text, nullptr, kAsIs};
}
template <class Ctx>
constexpr Field<Ctx> Blanks(int pos, int width) {
  return {pos, width, Pic::Blank, "", nullptr, kAsIs};
}
template <class Ctx>
constexpr Field<Ctx> Zeros(int pos, int width) {
  return {pos, width, Pic::Zero, "", nullptr, kAsIs};
}

constexpr size_t ConstLength(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// True when the fields follow each other from position 1 to `total` and every literal has the
// width of its field.
template <class Ctx, size_t N>
constexpr bool CoversRecord(const Field<Ctx> (&fields)[N], int total) {
  int next = 1;
  for (const Field<Ctx>& f : fields) {
    if (f.pos != next || f.width <= 0) return false;
    if (f.pic == Pic::Lit && ConstLength(f.name) != static_cast<size_t>(f.width)) return false;
    if (f.pic != Pic::Lit && f.pic != Pic::Blank && f.pic != Pic::Zero && f.source == nullptr) return false;
    next += f.width;
  }
  return next == total + 1;
}

// What a builder calls when a value cannot be written as it is: `field` is the property, `why`
// says what is wrong. It never returns (it raises the layout's refusal).
using RefuseFn = void (*)(const void* ctx, const char* field, const std::string& why);

// Writes one field; raises through `refuse` when the value would be cut into another one.
template <class Ctx>
void AppendField(std::string& out, const Field<Ctx>& f, const Ctx& ctx, RefuseFn refuse) {
  switch (f.pic) {
    case Pic::Lit:
      out.append(f.name, static_cast<size_t>(f.width));
      return;
    case Pic::Blank:
      out.append(static_cast<size_t>(f.width), ' ');
      return;
    case Pic::Zero:
      out.append(static_cast<size_t>(f.width), '0');
      return;
    default:
      break;
  }
  FieldValue v = f.source(ctx);
  switch (f.pic) {
    case Pic::X:
      AppendFitted(out, v.Text(), f.width, true, ' ');
      break;
    case Pic::X0:
      AppendFitted(out, v.Text(), f.width, true, '0');
      break;
    case Pic::Nb:
      AppendFitted(out, v.Text(), f.width, false, ' ');
      break;
    case Pic::N: {
      std::string_view text = v.Text();
      char digitsBuf[64];
      std::string digitsLong;
      if (f.check == kRegistry) {
        if (text.size() <= sizeof digitsBuf) {
          text = std::string_view(digitsBuf, RegistryDigits(text, digitsBuf));
        } else {
          digitsLong = RegistryDigits(text);
          text = digitsLong;
        }
      }
      if (f.check != kAsIs) {
        // A sign would land among the zeros ("000-5") and the bank would read another number.
        if (!text.empty() && text.front() == '-') refuse(&ctx, f.name, "valor negativo");
        std::string cut = SignificantCut(text, f.width);
        if (!cut.empty())
          refuse(&ctx, f.name, MotivoNaoCabe(v.Text(), f.width));
      }
      AppendFitted(out, text, f.width, false, '0');
      break;
    }
    case Pic::V:
      if (!AppendCents(out, v.Amount(), f.width)) {
        refuse(&ctx, f.name,
               v.Amount() < Currency() ? std::string("valor negativo")
                                       : "valor maior que " + std::to_string(f.width) + " dígitos em centavos");
      }
      break;
    case Pic::D6:
      AppendDate6(out, v.DateValue());
      break;
    case Pic::D8:
      AppendDate8(out, v.DateValue());
      break;
    case Pic::D6Z:
      if (v.DateValue() == 0)
        out.append(6, '0');
      else
        AppendDate6(out, v.DateValue());
      break;
    case Pic::D8Z:
      if (v.DateValue() == 0)
        out.append(8, '0');
      else
        AppendDate8(out, v.DateValue());
      break;
    case Pic::H6:
      AppendTime6(out, v.DateValue());
      break;
    case Pic::Code:
      out += v.Text();  // the record length check catches a code of the wrong width
      break;
    default:
      break;
  }
}

// Builds the record of `fields` for `ctx` and checks its length: a record of another length would
// shift every later field at the bank, so it never reaches a file.
template <class Ctx, size_t N>
std::string BuildRecord(const Field<Ctx> (&fields)[N], const Ctx& ctx, int length, RefuseFn refuse) {
  std::string out;
  out.reserve(static_cast<size_t>(length));
  for (const Field<Ctx>& f : fields) AppendField(out, f, ctx, refuse);
  CheckRecordLength(out, length);
  return out;
}

}  // namespace cobranca::cnab
