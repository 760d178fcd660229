#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Cp1250Literal.h"

// The units of the substance lists: kilograms, litres, and the unit of a stored row that had none.
inline constexpr const char* KiloUnit = "Kilo";
inline constexpr const char* LitrUnit = "Litr";
inline constexpr const char* UnknownUnit = "Neznámá"_cp1250;

// One row of a substance list: a name, a whole positive amount and a unit text.
struct TSubstanceRow {
    std::string Name;
    int64_t Amount = 0;
    std::string Unit;
    bool operator==(const TSubstanceRow&) const = default;
};

// The rows of one of the wizard's substance lists, without a window: rows of equal name and unit
// merge, amounts are whole and greater than 0, and a sorted list keeps its rows in the text order of
// the list views (a new row goes after the rows that sort equal to it). The list views show these
// rows in this order, and the justification and the stored answers use the same order.
class TSubstanceList {
public:
    explicit TSubstanceList(bool Sorted = true) : FSorted(Sorted) {}

    bool Sorted() const { return FSorted; }
    const std::vector<TSubstanceRow>& Rows() const { return FRows; }
    int32_t Count() const { return static_cast<int32_t>(FRows.size()); }
    const TSubstanceRow& operator[](int32_t Index) const { return FRows.at(static_cast<size_t>(Index)); }

    // The first row whose name and unit equal the given texts exactly (letter case counts), or -2.
    int32_t FindSubstanceRow(std::string_view Name, std::string_view Unit) const;
    // The merging add: a row of the same name and unit takes the sum (and goes away when the sum is
    // 0 or less); otherwise a positive amount adds a row and anything else changes nothing. Returns
    // the index of the row changed or added, -1 when a row went away or nothing changed.
    // EConvertError when the sum does not fit 64 bits (nothing changes).
    int32_t AddSubstanceAmount(const std::string& Name, int64_t Amount, const std::string& Unit);
    // The same with the amount as text: a text that is no whole number raises the conversion error
    // of the number routines and changes nothing.
    int32_t AddSubstanceAmount(const std::string& Name, std::string_view AmountText, const std::string& Unit);
    void Delete(int32_t Index);
    void Clear() { FRows.clear(); }

    // The sum of the amounts of the rows whose unit equals Unit without regard to case; it stops at
    // the largest 64-bit value rather than overflow.
    int64_t SumAmountsByUnit(std::string_view Unit) const;
    // Whether a row's unit, in capitals, equals UpperUnit.
    bool HasUnit(std::string_view UpperUnit) const;

    bool operator==(const TSubstanceList&) const = default;

private:
    int32_t InsertRow(TSubstanceRow Row);

    bool FSorted;
    std::vector<TSubstanceRow> FRows;
};

// Inserts Text into a list kept in the order of the sorted list boxes (case ignored), after the
// entries that sort equal to it; returns its index.
int32_t InsertSortedText(std::vector<std::string>& List, const std::string& Text);
