#pragma once
// Demo data of the stock-for-sales screen: a coherent meat-packing company (product tree,
// warehouses, stock, production, quotas, FIFO campaigns, clients, representatives, regions and
// open orders), the same for the same seed and size.
#include <cstdint>
#include <string>

namespace oracle {
class StandInSession;
}

namespace erpdb {

struct StockDemoSize {
  uint64_t seed = 20261215;
  int products = 240;
  int warehouses = 4;
  int orderItems = 2400;
  int companies = 2;  // 1..n; company 1 is the current one
  std::string user;   // the sales user (default: the session's): all demo companies, most orders
};

// The size the benchmarks use: 5,000 products, 10 warehouses, 50,000 order items.
StockDemoSize BenchStockDemoSize();

// Fills an empty schema (in one transaction unless the session holds one). The server clock's day
// is "today" for the dates.
void FillStockDemo(oracle::StandInSession& session, const StockDemoSize& size);

}  // namespace erpdb
