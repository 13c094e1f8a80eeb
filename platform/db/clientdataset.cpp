/*
 * Builds the column list of an in-memory dataset and hands it to BeginLoad.
 */
#include "platform/db/clientdataset.h"

namespace db {

void TClientDataSet::InternalOpen() {
  std::vector<TColumnSpec> columns;
  // A single field definition is enough to ignore the fields; without definitions, only fkData
  // fields become columns.
  if (fieldDefs_.Count() > 0) {
    for (const TFieldDef& d : fieldDefs_.Items()) columns.push_back({d.name, d.type, d.size});
  } else {
    for (int i = 0; i < FieldCount(); ++i)
      if (Fields(i).FieldKind() == fkData)
        columns.push_back({Fields(i).FieldName(), Fields(i).DataType(), Fields(i).Size()});
  }
  if (columns.empty()) Error("Nenhum campo definido");
  BeginLoad(columns);
}

void TClientDataSet::EmptyDataSet() { EmptyRows(); }

}  // namespace db
