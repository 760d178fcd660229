/*
 * Holds rows of name, amount and unit. Amounts for the same name and unit add into one row, which
 * is removed when its total drops to zero or below. With FSorted set, rows are inserted in name
 * order after any equal names; otherwise they are appended.
 */
#include "app/SubstanceList.h"

#include <algorithm>
#include <limits>

#include "platform/base/AnsiText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/NumberText.h"

int32_t TSubstanceList::FindSubstanceRow(std::string_view Name, std::string_view Unit) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Name == Name && FRows[i].Unit == Unit)
            return static_cast<int32_t>(i);
    // -2 means not found; callers test only for a negative value, and -1 is AddSubstanceAmount's
    // own "no row" result.
    return -2;
}

int32_t TSubstanceList::InsertRow(TSubstanceRow Row)
{
    auto at = FRows.end();
    if (FSorted)
        at = std::upper_bound(FRows.begin(), FRows.end(), Row,
                              [](const TSubstanceRow& A, const TSubstanceRow& B) {
                                  return AnsiCompareStr(A.Name, B.Name) < 0;
                              });
    at = FRows.insert(at, std::move(Row));
    return static_cast<int32_t>(at - FRows.begin());
}

int32_t TSubstanceList::AddSubstanceAmount(const std::string& Name, int64_t Amount, const std::string& Unit)
{
    const int32_t index = FindSubstanceRow(Name, Unit);
    if (index < 0) {
        // A new name and unit pair with a non-positive amount adds nothing.
        if (Amount <= 0)
            return -1;
        return InsertRow(TSubstanceRow{Name, Amount, Unit});
    }
    int64_t sum = 0;
    // A row of 5 plus -5 gives 0, so the row is deleted and -1 returned. On overflow it throws and
    // the row stays unchanged.
    if (__builtin_add_overflow(FRows[index].Amount, Amount, &sum))
        throw EConvertError("Součet množství látky "_cp1250 + Name + " je mimo rozsah"_cp1250);
    if (sum > 0) {
        FRows[index].Amount = sum;
        return index;
    }
    Delete(index);
    return -1;
}

int32_t TSubstanceList::AddSubstanceAmount(const std::string& Name, std::string_view AmountText,
                                           const std::string& Unit)
{
    return AddSubstanceAmount(Name, StrToInt64(AmountText), Unit);
}

void TSubstanceList::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format(ResourceStrings::SListIndexError, {Index}));
    FRows.erase(FRows.begin() + Index);
}

int64_t TSubstanceList::SumAmountsByUnit(std::string_view Unit) const
{
    int64_t sum = 0;
    for (const TSubstanceRow& row : FRows)
        if (AnsiSameText(row.Unit, Unit) && __builtin_add_overflow(sum, row.Amount, &sum))
            return std::numeric_limits<int64_t>::max();
    return sum;
}

bool TSubstanceList::HasUnit(std::string_view UpperUnit) const
{
    // UpperUnit must already be upper-cased, because each row's unit is upper-cased and compared
    // exactly.
    return std::any_of(FRows.begin(), FRows.end(),
                       [&](const TSubstanceRow& Row) { return AnsiUpperCase(Row.Unit) == UpperUnit; });
}

int32_t InsertSortedText(std::vector<std::string>& List, const std::string& Text)
{
    // Assumes List is already sorted without regard to case; equal texts get the new one after
    // them, and its index is returned.
    const auto at =
        std::upper_bound(List.begin(), List.end(), Text, [](const std::string& A, const std::string& B) {
            return AnsiCompareText(A, B) < 0;
        });
    return static_cast<int32_t>(List.insert(at, Text) - List.begin());
}
