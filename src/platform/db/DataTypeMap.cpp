#include "platform/db/DataTypeMap.h"

namespace r208::db {

namespace {

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

const char* dataTypeName(DataType type) {
    switch (type) {
    case DataType::Unknown:
        return "Unknown";
    case DataType::Boolean:
        return "Boolean";
    case DataType::SByte:
        return "SByte";
    case DataType::Int16:
        return "Int16";
    case DataType::Int32:
        return "Int32";
    case DataType::Int64:
        return "Int64";
    case DataType::Double:
        return "Double";
    case DataType::BCD:
        return "BCD";
    case DataType::FmtBCD:
        return "FmtBCD";
    case DataType::AnsiString:
        return "AnsiString";
    case DataType::WideString:
        return "WideString";
    case DataType::Memo:
        return "Memo";
    case DataType::Blob:
        return "Blob";
    case DataType::Date:
        return "Date";
    case DataType::DateTime:
        return "DateTime";
    case DataType::DateTimeStamp:
        return "DateTimeStamp";
    }
    return "Unknown";
}

DataType DataTypeMap::deliveredType(DataType source, int precision, int scale) {
    switch (source) {
    case DataType::FmtBCD:
        if (within(precision, 0, 38) && within(scale, 1, 38)) {
            return DataType::Double;
        }
        break;
    case DataType::BCD:
        if (scale == 0) {
            if (within(precision, 0, 2)) {
                return DataType::SByte;
            }
            if (within(precision, 3, 4)) {
                return DataType::Int16;
            }
            if (within(precision, 5, 8)) {
                return DataType::Int32;
            }
        }
        break;
    case DataType::DateTime:
        return DataType::DateTimeStamp;
    default:
        break;
    }
    return source;
}

} // namespace r208::db
