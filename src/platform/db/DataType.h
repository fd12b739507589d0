#pragma once

namespace r208::db {

// Data types of result columns, as the database layer names them.
enum class DataType {
    Unknown,
    Boolean,
    SByte,
    Int16,
    Int32,
    Int64,
    Double,
    BCD,    // exact decimal with scale 0 as the driver reports it
    FmtBCD, // exact decimal with a fractional part
    AnsiString,
    WideString,
    Memo,
    Blob,
    Date,
    DateTime,
    DateTimeStamp,
};

const char* dataTypeName(DataType type);

} // namespace r208::db
