/*
 * Connects the process's arguments and standard streams to RunErpSql.
 */
#include <iostream>

#include "erpdb/erpsql.h"

int main(int argc, char** argv) { return erpdb::RunErpSql(argc, argv, std::cin, std::cout, std::cerr); }
