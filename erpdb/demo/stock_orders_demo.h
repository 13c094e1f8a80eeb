#pragma once
// Demo data of the order screens: completes the stock demo's orders (price tables, payment
// conditions, charge kinds, regions, sales teams, loading lists and invoices) so that they show in
// every situation the order list colours, and adds one order of each situation issued today in
// every demo company.
#include <cstdint>
#include <string>

namespace oracle {
class StandInSession;
}

namespace erpdb {

// Runs on the rows the stock demo made (in one transaction unless the session holds one). `user`
// is the sales user (default: the session's).
void FillOrderDemo(oracle::StandInSession& session, const std::string& user = {});

// Gives the weight items of the orders whose keys lie from `first` to `last` that have no gross
// weight one: their kilos with their product's packing, as the scale's label would say.
void CompletaPesoBruto(oracle::StandInSession& session, int64_t first, int64_t last);

}  // namespace erpdb
