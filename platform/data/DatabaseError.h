/*
 * Declares the exceptions that the data layer throws, the message templates formatted into them,
 * and DatabaseError, which raises EDatabaseError. Because EDBEngineError derives from
 * EDatabaseError, one handler for EDatabaseError also catches the table-file errors. The templates
 * hold %s and %d placeholders that callers fill through Format with values in the order the
 * placeholders appear.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Exception.h"

class TComponent;

// Errors of data sets and fields (the class library's), and of the table files below them.
QVX_DECLARE_EXCEPTION(EDatabaseError, Exception);
// TDbfFile raises this type for every table and memo file problem, including bad field
// definitions.
QVX_DECLARE_EXCEPTION(EDBEngineError, EDatabaseError);

namespace ResourceStrings {
inline constexpr const char* SFieldNotFound = "Field '%s' not found";
inline constexpr const char* SFieldRequired = "Field '%s' must have a value";
inline constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr const char* SFieldRangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* SNotBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
inline constexpr const char* SDataSourceChange = "DataSource cannot be changed";
inline constexpr const char* SNoTableName = "Missing TableName property";
inline constexpr const char* SNoFieldDefs = "No fields defined for table %s";
inline constexpr const char* SInvalidFieldSize = "Invalid field size for field '%s'";
inline constexpr const char* SInvalidFieldName = "Invalid field name '%s'";
// CheckFieldDefs raises this for a type letter other than C, N, F, I, L, M or B.
inline constexpr const char* SUnsupportedFieldType = "Field '%s' has a type this table cannot hold";
inline constexpr const char* SInvalidFieldDecimals = "Invalid number of decimals for field '%s'";
inline constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr const char* SNoFields = "A table needs at least one field";
// Filled with the number of field definitions; CheckFieldDefs rejects any count whose header would
// pass 65535 bytes.
inline constexpr const char* STooManyFields = "Too many fields for one table: %d";
// The number is the sum of the field lengths plus one byte for the deletion flag.
inline constexpr const char* SRecordTooLong =
    "The fields make a record of %d bytes, longer than a table allows";
// TDbfFile passes the zero-based index plus one, so the number shown counts from one.
inline constexpr const char* SRecordOutOfRange = "Record %d does not exist in table %s";
// Table files.
inline constexpr const char* STableNotFound = "Table does not exist: %s";
inline constexpr const char* SMemoFileNotFound = "Memo file of table %s not found: %s";
inline constexpr const char* SDamagedTable = "Damaged table file %s: %s";
inline constexpr const char* SDamagedMemo = "Damaged memo file %s: %s";
inline constexpr const char* STableWriteError = "Cannot write table file %s";
// The number is the record count stored in the header, one more than the records that are kept.
inline constexpr const char* SLastRecordCut =
    "Table file %s ends inside its last record (%d); the table is opened read-only without it";
inline constexpr const char* SMemoEndMarkInText =
    "Memo file %s cannot store text containing the end-of-text character (0x1A)";
} // namespace ResourceStrings

// Raises EDatabaseError with the message, prefixed by "<component name>: " when the component has
// a name, as the class library does.
[[noreturn]] void DatabaseError(std::string_view Message, TComponent* Component = nullptr);
