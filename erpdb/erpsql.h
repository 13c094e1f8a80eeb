#pragma once
// erpsql: runs one Oracle statement or block on a stand-in database file and prints the result.
#include <iosfwd>

namespace erpdb {
int RunErpSql(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);
}
