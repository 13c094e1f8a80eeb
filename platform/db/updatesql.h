#pragma once
// The statements that write a query's cached changes: ModifySQL, InsertSQL and DeleteSQL, where
// ":FIELD" is the row's new value and ":OLD_FIELD" its original one. A statement that is empty or
// only a comment writes nothing. A modify first reads the row again and fails, writing nothing,
// when a column it sets no longer holds what was read (but on a row this transaction inserted
// through an update object: nobody else can have changed that one); any statement that changes
// no row fails too: the row was changed or removed by someone else since it was read.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/params.h"
#include "platform/db/sql_shape.h"
#include "platform/db/stringlist.h"
#include "platform/db/types.h"
#include "platform/oracle/session.h"

namespace db {

class TQuery;

class TUpdateSQL {
 public:
  explicit TUpdateSQL(std::string name = {});
  ~TUpdateSQL();
  TUpdateSQL(const TUpdateSQL&) = delete;
  TUpdateSQL& operator=(const TUpdateSQL&) = delete;

  const std::string& Name() const { return name_; }
  TStringList& ModifySQL() { return sql_[ukModify]; }
  TStringList& InsertSQL() { return sql_[ukInsert]; }
  TStringList& DeleteSQL() { return sql_[ukDelete]; }
  TStringList& SQL(TUpdateKind kind) { return sql_[kind]; }
  const TStringList& SQL(TUpdateKind kind) const { return sql_[kind]; }
  TQuery* DataSet() const { return dataSet_; }

  // Whether the statement has anything to run (not empty, not only comments).
  static bool HasStatement(const std::string& sql);

  // Runs the statement of one kind for a row, on the query's database.
  void Apply(TUpdateKind kind, const TRowValues& row);

  // The field that holds what was read of a column the modify sets from another field: the query
  // shows the column under that name, and under the column's own name something worked out
  // elsewhere. The modify's check holds the stored column to this field's original value (or to
  // the value being written).
  void CheckColumnAgainst(const std::string& column, std::string field);

 private:
  friend class TQuery;
  // What a statement's text was read into, read again only when the text changes.
  struct Statement {
    std::vector<std::string> lines;
    std::string text;
    bool has = false;
    bool block = false;
    std::shared_ptr<const TParsedSql> parsed;
    std::optional<TUpdateShape> shape;  // of a modify
    std::optional<std::vector<TUpdateShape::Assignment>> key;  // a modify's condition, when plain
    std::optional<TInsertShape> insert;  // of an insert
  };
  const Statement& Prepared(TUpdateKind kind);
  void CheckRowUnchanged(const Statement& statement, const TRowValues& row, oracle::Session& session);
  bool InsertedHere(const Statement& statement, const TRowValues& row) const;
  void NoteInserted(const Statement& statement, const oracle::Binds& binds);
  std::string name_;
  TStringList sql_[3];
  Statement prepared_[3];
  std::map<std::string, std::string> readAs_;  // upper-case column -> field
  TQuery* dataSet_ = nullptr;
};

}  // namespace db
