#pragma once
// Demo data of the order screens: completes the stock demo's orders (price tables, payment
// conditions, charge kinds, regions, sales teams, loading lists and invoices) so that they show in
// every situation the order list colours, and adds one order of each situation issued today in
// every demo company.
#include <string>

namespace oracle {
class StandInSession;
}

namespace erpdb {

// Runs on the rows the stock demo made (in one transaction unless the session holds one). `user`
// is the sales user (default: the session's).
void FillOrderDemo(oracle::StandInSession& session, const std::string& user = {});

}  // namespace erpdb
