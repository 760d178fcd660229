/*
 * Keeps a set of enumerators as a 32-bit mask, one bit for each enumerator value at that bit
 * position. Membership, union, difference and intersection are each a single mask operation. Every
 * operator builds a new set through FromMask, and the compound forms assign that result back. Two
 * sets are equal exactly when their masks are equal.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

// A set of the values of a small enumeration (at most 32 members), kept as a bit mask:
// styles.Contains(akLeft), styles + akTop, styles - akLeft, TAnchors{akLeft, akTop}.
template <class E> class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> Items)
    {
        for (E item : Items)
            FMask |= Bit(item);
    }
    constexpr bool Contains(E Item) const { return (FMask & Bit(Item)) != 0; }
    constexpr bool Empty() const { return FMask == 0; }
    constexpr uint32_t Mask() const { return FMask; }
    // Only the low 32 bits of Mask are kept; higher bits are dropped.
    static constexpr TEnumSet FromMask(uint64_t Mask)
    {
        TEnumSet result;
        result.FMask = static_cast<uint32_t>(Mask);
        return result;
    }
    constexpr TEnumSet operator+(E Item) const { return FromMask(FMask | Bit(Item)); }
    constexpr TEnumSet operator-(E Item) const { return FromMask(FMask & ~Bit(Item)); }
    constexpr TEnumSet operator+(TEnumSet Other) const { return FromMask(FMask | Other.FMask); }
    constexpr TEnumSet operator-(TEnumSet Other) const { return FromMask(FMask & ~Other.FMask); }
    constexpr TEnumSet operator*(TEnumSet Other) const { return FromMask(FMask & Other.FMask); }
    constexpr TEnumSet& operator+=(E Item) { return *this = *this + Item; }
    constexpr TEnumSet& operator-=(E Item) { return *this = *this - Item; }
    constexpr TEnumSet& operator+=(TEnumSet Other) { return *this = *this + Other; }
    constexpr TEnumSet& operator-=(TEnumSet Other) { return *this = *this - Other; }
    // Equality compares the one mask field, so two sets built in different orders compare equal.
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

private:
    static constexpr uint32_t Bit(E Item) { return uint32_t{1} << static_cast<int>(Item); }
    uint32_t FMask = 0;
};
