#pragma once
// How the grid shows a field's value to a ZAVI user, and how it reads what the user typed:
// Brazilian number and date forms (decimal comma, dd/mm/yyyy).

#include "db/field.h"

#include <QString>

namespace zavi::shell {

// The value as the grid shows it. Blobs show as "(BLOB)" or "(MEMO)", in lower case when NULL.
QString DisplayText(const db::TField& field, const char* row);
// The value as the cell editor starts with it.
QString EditText(const db::TField& field, const char* row);
// Sets the field of the row being edited from what the operator typed; empty text means no
// value. Throws EDBEditError naming the field and the value when the field cannot hold it.
void SetFromText(db::TField& field, const QString& text);
// True for fields whose values align right (numbers).
bool IsNumeric(const db::TField& field);

}  // namespace zavi::shell
