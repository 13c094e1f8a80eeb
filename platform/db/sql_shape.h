#pragma once
// The parts of an update statement that the dataset layer needs to re-read the row it writes:
// the table as written (alias included), each column it sets with the bind that gives the value,
// and the condition. Only the plain shape "UPDATE t [a] SET c = :v, ... [WHERE ...]" is read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct TUpdateShape {
  struct Assignment {
    std::string column;  // as written ("NOME", "P.NOME")
    std::string bind;    // the bind's name when the value is exactly one bind, else empty
  };
  std::string table;
  std::vector<Assignment> assignments;
  std::string where;  // the condition after WHERE, empty when there is none
};

// nullopt for anything but a plain UPDATE (a block, a MERGE, a statement that cannot be read).
std::optional<TUpdateShape> ParseUpdateShape(std::string_view sql);

}  // namespace db
