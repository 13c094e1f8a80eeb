#pragma once
// A number field held to its column's NUMBER(precision, scale), as the form's field definition
// would give it: a value that does not fit is refused where it is typed, with a message naming
// the field, before anything is written.
#include "platform/db/field.h"

namespace db {

// `label` names the field in the messages (its display label). Without `negative`, a value below
// zero is refused too.
void LimitToColumn(TField& field, std::string label, int precision, int scale, bool negative = true);

}  // namespace db
